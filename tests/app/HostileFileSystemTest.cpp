// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window on file systems that fight back: folders that may not be read or entered, paths
// beyond the length limit, names that are not UTF-8 or hold a backslash, symbolic link loops,
// FIFOs and device nodes, files and volumes that go away between listing and playing, and a folder
// of 100,000 files. Driven as the user drives it (paste into the path field, clicks in the lists,
// the command line, drops), with the sound caught by the capture output and the error box by the
// report hook. Every case must end: a hang is a failure of the suite's time limit.
#include "app/TonkaroMain.h"
#include "platform/forms/DisplayText.h"
#include "platform/forms/Messages.h"
#include "platform/forms/TApplication.h"
#include "platform/shell/CommandLine.h"
#include "platform/shell/DropFiles.h"
#include "platform/sound/CaptureOutput.h"
#include "platform/system/CurrentDirectory.h"
#include "support/ReportCapture.h"
#include "support/TempDrives.h"
#include "support/ToneFiles.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Sounds = std::vector<std::vector<float>>;

namespace
{

// Where the program stands: the path field, the two lists, the current directory (as the program
// keeps it and as the kernel has it) and what the file list shows.
struct Place {
    std::string field;
    std::string folder;
    std::string current;
    std::string real;
    std::string fileFolder;
    Names files;
    int selected = -1;
    std::string mask;

    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Place& p)
{
    return out << "field " << p.field << ", folder " << p.folder << ", current " << p.current << ", real "
               << p.real << ", files of " << p.fileFolder << " (" << p.files.size() << ", selected "
               << p.selected << ", mask " << p.mask << ")";
}

class HostileFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SoundOutput::Install(capture);
        tone("C:\\Sounds\\a.wav", 440);
        tone("C:\\Sounds\\b.wav", 660);
        drives.MakeFile("C:\\Sounds\\notes.txt", "text");
        drives.MakeFolder("C:\\Sounds\\Sub");
    }

    void TearDown() override
    {
        Application->OnMessage = TMessageEvent();
        delete MainForm;
        MainForm = nullptr;
        SoundOutput::Install(nullptr);
        Start({});
        // Folders that may not be entered, and names that are not UTF-8, are beyond the temporary
        // folder's own clean-up.
        const std::string base = fs::path(drives.Posix("C:")).parent_path();
        std::error_code ignored;
        for (auto it = fs::recursive_directory_iterator(base, fs::directory_options::skip_permission_denied,
                                                        ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (!it->is_symlink(ignored) && it->is_directory(ignored))
                chmod(it->path().c_str(), 0755);
        }
        for (const auto& entry : fs::directory_iterator(base, ignored))
            fs::remove_all(entry.path(), ignored);
    }

    // Sets the command line the window reads when it is created.
    static void Start(const Names& arguments)
    {
        static std::vector<std::string> kept;
        static std::vector<char*> argv;
        kept = arguments;
        kept.insert(kept.begin(), "tonkaro");
        argv.clear();
        for (std::string& argument : kept)
            argv.push_back(argument.data());
        SetProcessArguments(int(argv.size()), argv.data());
    }

    // Creates the window, reading `arguments` as its command line, and shows it.
    void Open(const Names& arguments = {})
    {
        Start(arguments);
        Application->CreateForm(MainForm);
        MainForm->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm->Widget()));
    }

    // Closes the window and opens a new one, as a new start of the program with `arguments`.
    void Reopen(const Names& arguments)
    {
        delete MainForm;
        MainForm = nullptr;
        Open(arguments);
    }

    void tone(const std::string& pathText, double hz) const
    {
        drives.MakeFolder(pathText.substr(0, pathText.rfind('\\')));
        ASSERT_TRUE(tonefiles::WriteTone(drives.Posix(pathText), hz, 0.05, 8000, 1));
    }

    // Replaces the path field's text as a paste by the user does.
    void Type(const std::string& text) const
    {
        QLineEdit* field = MainForm->PathEdit->LineEdit();
        field->setFocus();
        field->selectAll();
        field->insert(ToDisplay(text));
    }

    // Clicks the last entry of that text: in the folder list, a subfolder rather than an ancestor
    // of the same name.
    static void ClickRow(TCustomListBox& list, const std::string& text)
    {
        int row = list.Items().Count() - 1;
        while (row >= 0 && list.Items()[row] != text)
            --row;
        ASSERT_GE(row, 0) << text << " is not listed";
        QListView* view = list.View();
        const QModelIndex index = list.Items().index(row);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    void ClickFile(const std::string& name) const { ClickRow(*MainForm->FileList, name); }
    void ClickFolder(const std::string& name) const { ClickRow(*MainForm->DirBox, name); }

    // Hands a drop to the hook as the loop does; the hook's error is reported like the loop's.
    void Drop(const std::string& name) const
    {
        TMsg msg;
        msg.message = WM_DROPFILES;
        msg.wParam = reinterpret_cast<WPARAM>(NewDropHandle({name}));
        Application->PostMessage(msg);
        QTRY_COMPARE(LiveDropHandles(), 0);
    }

    static Place Here()
    {
        Place p;
        p.field = MainForm->PathEdit->Text();
        p.folder = MainForm->DirBox->CurrentFolder();
        p.current = GetCurrentDirectoryA();
        p.real = fs::read_symlink("/proc/self/cwd").string();
        p.fileFolder = MainForm->FileList->Folder();
        for (int i = 0; i < MainForm->FileList->Items().Count(); ++i)
            p.files.push_back(MainForm->FileList->Items()[i]);
        p.selected = MainForm->FileList->ItemIndex();
        p.mask = MainForm->FileList->Mask();
        return p;
    }

    // The folder list's rows, top to bottom.
    static Names Folders()
    {
        Names folders;
        for (int i = 0; i < MainForm->DirBox->Items().Count(); ++i)
            folders.push_back(MainForm->DirBox->Items()[i]);
        return folders;
    }

    // The lists stand in `folder`, the current directory with them, and nothing is selected.
    void ExpectIn(const std::string& folder, const Names& files) const
    {
        EXPECT_EQ(MainForm->DirBox->CurrentFolder(), folder);
        EXPECT_EQ(GetCurrentDirectoryA(), folder);
        EXPECT_EQ(MainForm->FileList->Folder(), folder);
        std::string posix = drives.Posix(folder);
        if (posix.back() == '/')
            posix.pop_back();
        EXPECT_EQ(fs::read_symlink("/proc/self/cwd"), fs::weakly_canonical(posix)) << "the kernel's too";
        EXPECT_EQ(Here().files, files);
    }

    // Each argument, a POSIX path that names nothing, given on a new start: nothing is reported, the
    // lists stay in C:\ and nothing plays.
    void ExpectNamesNothing(const Names& arguments)
    {
        for (const std::string& argument : arguments) {
            SCOPED_TRACE(argument);
            Reopen({argument});
            EXPECT_TRUE(reports.Texts().empty());
            ExpectIn("C:\\", {});
            EXPECT_TRUE(Heard().empty());
        }
    }

    // The sounds heard since the last call, each played to its end: the frames of their files.
    Sounds Heard()
    {
        if (capture->Playing())
            capture->PullToEnd();
        const auto sounds = capture->Sounds();
        Sounds heard;
        for (std::size_t i = soundsSeen; i < sounds.size(); ++i)
            heard.push_back(sounds[i].samples);
        soundsSeen = sounds.size();
        return heard;
    }
    std::vector<float> Frames(const std::string& pathText) const
    {
        return tonefiles::Decode(drives.Posix(pathText));
    }

    std::shared_ptr<CaptureOutput> capture = std::make_shared<CaptureOutput>();
    std::size_t soundsSeen = 0;
    TempDrives drives;
    ReportCapture reports;
};

bool Privileged()
{
    return geteuid() == 0;
}

} // namespace

// Folders whose listing is forbidden (0311) may be entered and show empty lists; folders that may
// not be entered (0, or readable but not searchable 0644) are refused with the access error and
// nothing moves, whichever way the user tries to go there.
TEST_F(HostileFileSystemTest, FoldersThatMayNotBeReadOrEntered)
{
    if (Privileged())
        GTEST_SKIP() << "root reads and enters every folder";
    tone("C:\\Sounds\\NoList\\x.wav", 500);
    drives.MakeFolder("C:\\Sounds\\NoList\\Inner");
    tone("C:\\Sounds\\NoEntry\\y.wav", 500);
    tone("C:\\Sounds\\ListOnly\\z.wav", 500);
    drives.MakeFolder("C:\\Sounds\\ListOnly\\Inner");
    chmod(drives.Posix("C:\\Sounds\\NoList").c_str(), 0311);
    chmod(drives.Posix("C:\\Sounds\\NoEntry").c_str(), 0);
    chmod(drives.Posix("C:\\Sounds\\ListOnly").c_str(), 0644);
    Open();

    const struct {
        const char* name;
        bool entered;
    } folders[] = {{"NoList", true}, {"NoEntry", false}, {"ListOnly", false}};
    for (const auto& f : folders) {
        const std::string path = std::string("C:\\Sounds\\") + f.name;
        for (const bool typed : {true, false}) {
            SCOPED_TRACE(path + (typed ? " typed" : " clicked"));
            Type("C:\\Sounds");
            MainForm->FileList->SetItemIndex(0);
            const Place before = Here();
            reports.Reports.clear();
            if (typed)
                Type(path);
            else
                ClickFolder(f.name);
            if (f.entered) {
                EXPECT_TRUE(reports.Texts().empty());
                ExpectIn(path, {});
                EXPECT_EQ(MainForm->DirBox->Items().Count(), 3)
                    << "C:\\, Sounds and the folder, no subfolder";
            } else {
                EXPECT_EQ(reports.Texts(), Names{"File access denied."});
                Place after = Here();
                if (typed)
                    after.field = before.field;
                EXPECT_EQ(after, before);
                EXPECT_EQ(MainForm->PathEdit->Text(), typed ? path : "C:\\Sounds");
            }
        }
    }

    // A file in an unlistable folder cannot be found by a search, so a name given from outside is
    // taken for a folder and refused as one; in a folder that may not be entered, the move is.
    const struct {
        const char* name;
        const char* report;
        const char* folder;
    } named[] = {
        {"C:\\Sounds\\NoList\\x.wav", "I/O error 267.", "C:\\Sounds\\NoList"},
        {"C:\\Sounds\\NoEntry\\y.wav", "File access denied.", "C:\\Sounds"},
        {"C:\\Sounds\\ListOnly\\z.wav", "File access denied.", "C:\\Sounds"},
    };
    for (const auto& n : named) {
        SCOPED_TRACE(n.name);
        Type("C:\\Sounds");
        reports.Reports.clear();
        Drop(n.name);
        ASSERT_FALSE(reports.Texts().empty());
        EXPECT_EQ(reports.Texts().back(), n.report);
        EXPECT_EQ(MainForm->DirBox->CurrentFolder(), n.folder);
        EXPECT_EQ(GetCurrentDirectoryA(), n.folder);
    }
    EXPECT_TRUE(Heard().empty());

    // The program goes on as before.
    Type("C:\\Sounds");
    ClickFile("b.wav");
    EXPECT_EQ(Heard(), Sounds{Frames("C:\\Sounds\\b.wav")});
}

// A path text longer than 259 characters names no folder the program can show: typed, it is no
// folder and nothing happens; reached by a click or named on the command line, the move is refused
// with the platform's length error and the lists stay where they were; dropped, it is refused as
// too long before anything moves.
TEST_F(HostileFileSystemTest, PathsBeyondTheLengthLimit)
{
    std::string deep = "C:\\Deep";
    for (const char letter : {'a', 'b', 'c', 'd', 'e'})
        deep += "\\" + std::string(40, letter);
    const std::string last = deep + "\\" + std::string(40, 'f'); // 253 characters: it fits
    const std::string beyond = last + "\\" + std::string(40, 'g');
    ASSERT_LE(last.size(), 258u);
    ASSERT_GT(beyond.size(), 259u);
    tone(last + "\\far.wav", 500);
    tone(beyond + "\\farther.wav", 500);
    const std::string longName = deep + "\\" + std::string(60, 'n') + ".wav";
    ASSERT_GT(longName.size(), 259u);
    tone(longName, 500);

    // The folder part is beyond the limit: the lists stay in C:\.
    Open({drives.Posix(beyond + "\\farther.wav")});
    EXPECT_EQ(reports.Texts(), Names{"I/O error 206."});
    ExpectIn("C:\\", {});
    // The folder fits, the whole name does not: the lists reach the folder, the file is refused.
    reports.Reports.clear();
    Reopen({drives.Posix(longName)});
    EXPECT_EQ(reports.Texts(), Names{"I/O error 206."});
    ExpectIn(deep, {std::string(60, 'n') + ".wav"});
    EXPECT_EQ(Here().selected, -1);
    EXPECT_TRUE(Heard().empty());

    ClickFolder(std::string(40, 'f'));
    ExpectIn(last, {"far.wav"});
    const Place before = Here();
    reports.Reports.clear();
    ClickFolder(std::string(40, 'g'));
    EXPECT_EQ(reports.Texts(), Names{"I/O error 206."});
    EXPECT_EQ(Here(), before);

    reports.Reports.clear();
    Type(beyond);
    Type(beyond + "\\");
    EXPECT_TRUE(reports.Texts().empty());
    Place after = Here();
    after.field = before.field;
    EXPECT_EQ(after, before);

    Drop(longName);
    ASSERT_EQ(reports.Texts().size(), 1u);
    EXPECT_EQ(reports.Texts().back().rfind("File name too long - ", 0), 0u);
    after = Here();
    after.field = before.field;
    EXPECT_EQ(after, before);
    EXPECT_TRUE(Heard().empty());
}

// A name that is not valid UTF-8 is listed, selected by a click, played from its own bytes, and a
// folder of such a name is entered by a click and by its typed path.
TEST_F(HostileFileSystemTest, NamesThatAreNotUtf8)
{
    const std::string file = "caf\xe9.wav";
    const std::string folder = "C:\\Sounds\\\xc4rger\xff";
    tone("C:\\Sounds\\" + file, 550);
    tone(folder + "\\d\xfc.wav", 770);
    Open({drives.Posix("C:\\Sounds\\" + file)});

    EXPECT_TRUE(reports.Texts().empty());
    ExpectIn("C:\\Sounds", {"a.wav", "b.wav", file});
    EXPECT_EQ(Here().selected, 2);
    const QString shown = MainForm->FileList->Items().index(2).data().toString();
    EXPECT_TRUE(shown.startsWith("caf") && shown.endsWith(".wav") && shown.size() == 8)
        << "one sign for the stray byte";
    EXPECT_EQ(Heard(), Sounds{Frames("C:\\Sounds\\" + file)});

    ClickFile("a.wav");
    EXPECT_EQ(Heard(), Sounds{Frames("C:\\Sounds\\a.wav")});
    ClickFile(file);
    EXPECT_EQ(Heard(), Sounds{Frames("C:\\Sounds\\" + file)});

    ClickFolder("\xc4rger\xff");
    ExpectIn(folder, {"d\xfc.wav"});
    EXPECT_EQ(MainForm->PathEdit->Text(), folder);
    ClickFile("d\xfc.wav");
    EXPECT_EQ(Heard(), Sounds{Frames(folder + "\\d\xfc.wav")});

    Type("C:\\");
    Type(folder);
    ExpectIn(folder, {"d\xfc.wav"});
    EXPECT_TRUE(reports.Texts().empty());
}

// On Linux a backslash is an ordinary byte of a name, while to the program it separates folders.
// Such names are never listed, and a POSIX path holding one names nothing: nothing moves and
// nothing plays, in particular not the file that the same text names with the backslash read as
// a separator.
TEST_F(HostileFileSystemTest, NamesWithABackslash)
{
    tone("C:\\Trap\\a\\b.wav", 900);
    tone("C:\\Trap\\c.wav", 300);
    const std::string trap = drives.Posix("C:\\Trap");
    ASSERT_TRUE(tonefiles::WriteTone(trap + "/a\\b.wav", 300, 0.05, 8000, 1));
    fs::create_directory(trap + "/x\\y");
    ASSERT_TRUE(tonefiles::WriteTone(trap + "/x\\y/z.wav", 300, 0.05, 8000, 1));

    ExpectNamesNothing({trap + "/a\\b.wav", trap + "/x\\y/z.wav", trap + "/x\\y"});

    Type("C:\\Trap");
    ExpectIn("C:\\Trap", {"c.wav"});
    const Names folders = Folders();
    EXPECT_EQ(folders, (Names{"C:\\", "Trap", "a"}));

    Type("C:\\Trap\\x\\y");
    ExpectIn("C:\\Trap", {"c.wav"});

    // The text read as the program reads it names a\b.wav: that file is the one heard.
    Drop("C:\\Trap\\a\\b.wav");
    ExpectIn("C:\\Trap\\a", {"b.wav"});
    EXPECT_EQ(Heard(), Sounds{Frames("C:\\Trap\\a\\b.wav")});
    EXPECT_TRUE(reports.Texts().empty());
}

// A colon is an ordinary byte of a name on Linux, while in a path text it ends a drive or folder
// part: "c:c.wav" reads as c.wav in drive C's folder, "12:30.wav" from outside as 30.wav in a
// folder 12. Names that would be read so are not listed, folders with a colon are not listed (they
// could not be entered), and a POSIX path with a colon names nothing; a file listed with a colon
// elsewhere in its name is played as itself.
TEST_F(HostileFileSystemTest, NamesWithAColon)
{
    tone("C:\\Trap\\c.wav", 300);
    tone("C:\\Trap\\12\\30.wav", 500);
    tone("C:\\Trap\\12:30.wav", 700);
    tone("C:\\Trap\\c:c.wav", 900);
    tone("C:\\Trap\\ab:cd\\x.wav", 900);
    drives.MakeFolder("C:\\Trap\\12:30");
    drives.MakeFolder("C:\\Trap\\12\\30");
    const std::string trap = drives.Posix("C:\\Trap");

    ExpectNamesNothing({trap + "/12:30.wav", trap + "/c:c.wav", trap + "/ab:cd/x.wav"});

    Type("C:\\Trap");
    ExpectIn("C:\\Trap", {"12:30.wav", "c.wav"});
    const Names folders = Folders();
    EXPECT_EQ(folders, (Names{"C:\\", "Trap", "12"}));
    // Typed, a colon path is no folder, even where a folder of that name exists and the text read
    // at the colon would name another.
    Type("C:\\Trap\\12:30");
    Type("C:\\Trap\\ab:cd");
    ExpectIn("C:\\Trap", {"12:30.wav", "c.wav"});

    ClickFile("12:30.wav");
    EXPECT_EQ(Heard(), Sounds{Frames("C:\\Trap\\12:30.wav")});
    ClickFile("c.wav");
    EXPECT_EQ(Heard(), Sounds{Frames("C:\\Trap\\c.wav")});
    EXPECT_TRUE(reports.Texts().empty());
}

// Links to themselves or to each other name nothing; a folder link to the folder that holds it
// (or to that folder's parent) can be followed, ever deeper, until the path is too long. Nothing
// hangs on the way, whatever route the link is taken by.
TEST_F(HostileFileSystemTest, SymbolicLinkLoops)
{
    tone("C:\\Loops\\real.wav", 500);
    const std::string loops = drives.Posix("C:\\Loops");
    for (const auto& [link, target] : std::vector<std::pair<std::string, std::string>>{
             {"self", "self"},
             {"ping", "pong"},
             {"pong", "ping"},
             {"self.wav", "self.wav"},
             {"p.wav", "q.wav"},
             {"q.wav", "p.wav"},
             {"here", "."},
             {"up", ".."},
         })
        fs::create_symlink(target, loops + "/" + link);

    // Named from outside: no search finds a file there, so the name is entered as a folder, which
    // the loop refuses ("Invalid filename", the platform's path-not-found).
    const struct {
        const char* name;
        const char* folder; // where the lists stand afterwards
    } named[] = {
        {"C:\\Loops\\self.wav", "C:\\Loops"}, {"C:\\Loops\\p.wav", "C:\\Loops"},
        {"C:\\Loops\\self", "C:\\Loops"},     {"C:\\Loops\\self\\", "C:\\Loops"},
        {"C:\\Loops\\ping\\x.wav", "C:\\"},
    };
    for (const auto& n : named) {
        SCOPED_TRACE(n.name);
        reports.Reports.clear();
        Reopen({drives.Posix(n.name)});
        EXPECT_EQ(reports.Texts(), Names{"Invalid filename."});
        EXPECT_EQ(GetCurrentDirectoryA(), n.folder);
        reports.Reports.clear();
        Drop(n.name);
        EXPECT_EQ(reports.Texts(), Names{"Invalid filename."});
        EXPECT_EQ(GetCurrentDirectoryA(), n.folder);
        EXPECT_TRUE(Heard().empty());
    }

    reports.Reports.clear();
    Type("C:\\Loops");
    ExpectIn("C:\\Loops", {"real.wav"});
    for (const char* typed : {"C:\\Loops\\self", "C:\\Loops\\ping", "C:\\Loops\\pong\\"}) {
        Type(typed);
        ExpectIn("C:\\Loops", {"real.wav"});
        EXPECT_TRUE(reports.Texts().empty()) << typed;
    }

    Type("C:\\Loops\\up\\Loops\\here");
    ExpectIn("C:\\Loops\\up\\Loops\\here", {"real.wav"});

    // Ever deeper into the same folder, until the kernel refuses to follow more than 40 links in
    // one path; the lists stay at the last folder reached.
    int moves = 0;
    while (reports.Texts().empty() && moves < 100) {
        ClickFolder("here");
        ++moves;
    }
    EXPECT_EQ(reports.Texts(), Names{"Invalid filename."});
    EXPECT_EQ(moves, 39);
    const std::string folder = MainForm->DirBox->CurrentFolder();
    EXPECT_EQ(folder.size(), 22u + 38 * 5);
    ExpectIn(folder, {"real.wav"});
    ClickFile("real.wav");
    EXPECT_EQ(Heard(), Sounds{Frames("C:\\Loops\\real.wav")});
}

// A FIFO or a device node named from outside is no wave file: it is never opened (a FIFO would
// block, a device may act on being opened), nothing plays and the window goes on. As for any
// file the list does not show, it becomes the file list's mask.
TEST_F(HostileFileSystemTest, FifosAndDevicesAreNeverOpened)
{
    drives.MakeFolder("C:\\Pipes");
    const std::string fifo = drives.Posix("C:\\Pipes") + "/fifo.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    tone("C:\\Pipes\\real.wav", 500);
    Drive dev = drives.NewDrive('E', DRIVE_FIXED);
    dev.root = "/dev";
    drives.AddDrives({dev});

    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);

    const struct {
        std::string argument;
        const char* dropped;
        const char* folder;
        const char* mask;
    } cases[] = {
        {fifo, "C:\\Pipes\\fifo.wav", "C:\\Pipes", "fifo.wav"},
        {"/dev/zero", "E:\\zero", "E:\\", "zero"},
        {"/dev/null", "E:\\null", "E:\\", "null"},
        {"/dev/tty", "E:\\tty", "E:\\", "tty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        if (!fs::exists(fs::symlink_status(c.argument)))
            continue; // a container without a terminal device
        Reopen({c.argument});
        EXPECT_TRUE(reports.Texts().empty());
        EXPECT_EQ(GetCurrentDirectoryA(), c.folder);
        EXPECT_EQ(MainForm->FileList->Mask(), c.mask);
        EXPECT_EQ(Here().selected, -1);
        EXPECT_TRUE(Heard().empty());

        MainForm->FileList->SetMask("*.wav");
        Drop(c.dropped);
        EXPECT_TRUE(reports.Texts().empty());
        EXPECT_EQ(MainForm->FileList->Mask(), c.mask);
        EXPECT_TRUE(Heard().empty());
    }
    // A listed wave file that has become a FIFO by the time it is played.
    tone("C:\\Pipes\\swapped.wav", 500);
    Type("C:\\Pipes");
    MainForm->FileList->SetMask("*.wav");
    EXPECT_EQ(Here().files, (Names{"real.wav", "swapped.wav"}));
    const std::string swapped = drives.Posix("C:\\Pipes\\swapped.wav");
    fs::remove(swapped);
    ASSERT_EQ(mkfifo(swapped.c_str(), 0600), 0);
    ASSERT_GE(inotify_add_watch(watch, swapped.c_str(), IN_OPEN), 0);
    ClickFile("real.wav");
    ClickFile("swapped.wav");
    EXPECT_TRUE(reports.Texts().empty());
    const auto sounds = capture->Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].ending, CaptureOutput::Ending::Stopped) << "silence replaces the sound playing";

    inotify_event event;
    EXPECT_EQ(read(watch, &event, sizeof event), -1) << "a FIFO was opened";
    close(watch);
}

// A listed file deleted, or the volume it is on unmounted, before it is played: silence and no
// message; the program goes on.
TEST_F(HostileFileSystemTest, FilesAndVolumesThatGoAwayBeforePlaying)
{
    Drive stick = drives.NewDrive('F', DRIVE_REMOVABLE, "STICK");
    stick.ownMount = true;
    drives.AddDrives({stick});
    tone("F:\\s.wav", 880);
    tone("F:\\Music\\t.wav", 880);
    Open();

    Type("C:\\Sounds");
    ClickFile("a.wav");
    fs::remove(drives.Posix("C:\\Sounds\\b.wav"));
    ClickFile("b.wav");
    const auto sounds = capture->Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NE(sounds[0].ending, CaptureOutput::Ending::StillPlaying) << "the new request ends the old sound";
    EXPECT_FALSE(capture->Playing());
    Heard();

    Type("F:\\");
    ExpectIn("F:\\", {"s.wav"});
    fs::remove_all(drives.Posix("F:\\"));
    ClickFile("s.wav");
    const Place before = Here();
    EXPECT_EQ(before.selected, 0);
    MainForm->PathEdit->SetFocus();
    QTest::keyClick(MainForm->PathEdit->LineEdit(), Qt::Key_Return); // played again
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(Here(), before);
    EXPECT_TRUE(reports.Texts().empty());

    // A move from the lost volume's folder list goes wrong loudly (the medium is gone), and
    // everything else goes on.
    ClickFolder("Music");
    EXPECT_EQ(reports.Texts(), Names{"I/O error 21."});
    Type("C:\\Sounds");
    ExpectIn("C:\\Sounds", {"a.wav"});
    ClickFile("a.wav");
    EXPECT_EQ(Heard(), Sounds{Frames("C:\\Sounds\\a.wav")});
    EXPECT_EQ(reports.Texts(), Names{"I/O error 21."});
}

// A folder of 100,000 files, most of them wave files, typed into the path field: the file list
// shows every wave file in order, the folder list its few subfolders, and a click deep in the list
// plays that file.
TEST_F(HostileFileSystemTest, AFolderOfAHundredThousandFiles)
{
    constexpr int files = 100'000;
    const std::string many = drives.Posix("C:\\Many");
    fs::create_directory(many);
    Names expected;
    for (int i = 0; i < files; ++i) {
        char name[32];
        // Every tenth file is no wave file; the wave files alternate the case of their first letter.
        std::snprintf(name, sizeof name, "%c%06d.%s", i % 2 ? 'W' : 'w', i, i % 10 == 9 ? "txt" : "wav");
        const int fd = open((many + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
        if (i % 10 != 9)
            expected.push_back(name);
    }
    for (const char* folder : {"zeta", "Alpha", "mid"})
        drives.MakeFolder(std::string("C:\\Many\\") + folder);
    const std::string chosen = expected[expected.size() * 2 / 3];
    fs::remove(many + "/" + chosen);
    tone("C:\\Many\\" + chosen, 500);
    Open();

    Type("C:\\Many");
    ExpectIn("C:\\Many", expected);
    const Names folders = Folders();
    EXPECT_EQ(folders, (Names{"C:\\", "Many", "Alpha", "mid", "zeta"}));

    ClickFile(chosen);
    EXPECT_EQ(MainForm->FileList->FilePath(), "C:\\Many\\" + chosen);
    EXPECT_EQ(Heard(), Sounds{Frames("C:\\Many\\" + chosen)});
    QTest::keyClick(MainForm->FileList->View(), Qt::Key_End);
    EXPECT_EQ(MainForm->FileList->ItemIndex(), int(expected.size()) - 1);
    EXPECT_TRUE(reports.Texts().empty());
}
