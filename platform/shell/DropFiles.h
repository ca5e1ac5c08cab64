// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TMsg.h"

#include <memory>
#include <string>
#include <vector>

class QMimeData;

namespace plat
{

// Files dropped from the desktop shell. A window registered with DragAcceptFiles (and every control
// on it) takes drops of local files; each drop becomes a drop handle holding the names as path
// texts, posted to the queue as WM_DROPFILES with the handle as wParam. The handle lives until
// DragFinish releases it. A drag the program started itself is refused, so that a file dragged out
// and brought back changes nothing.
struct DropHandle;
using HDROP = DropHandle*;

void DragAcceptFiles(HWND window, bool accept);

// With index 0xFFFFFFFF: the number of names. With a null buffer: the length of name `index`.
// Otherwise copies up to size - 1 characters of the name and a NUL; returns the characters copied.
// 0 for a handle that is not live or an index out of range.
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);

// Name `index` of a drop, whatever its length, through DragQueryFileA; "" where that fetches none.
std::string DragQueryFileName(HDROP drop, UINT index);

// Releases a drop handle; a handle that is not live is ignored.
void DragFinish(HDROP drop);

// A live drop handle holding these names; what a drop on a registered window makes.
HDROP NewDropHandle(std::vector<std::string> names);

// The number of drop handles not yet released.
int LiveDropHandles();

// Drags files out of the program from a control, as a file manager does: the files travel as
// file:// URLs (text/uri-list) for a copy. Path texts that name no place are left out. Returns once
// the drag has ended; false when no drag started (no file left).
bool DragFilesOut(HWND source, const std::vector<std::string>& pathTexts);

// The data such a drag carries.
std::unique_ptr<QMimeData> NewFileDragData(const std::vector<std::string>& pathTexts);

} // namespace plat
