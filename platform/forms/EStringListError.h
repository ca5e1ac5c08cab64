#pragma once

#include "platform/forms/Exception.h"

namespace plat
{

// An index outside a list of texts: "List index out of bounds (<index>)".
class EStringListError : public Exception
{
public:
    using Exception::Exception;

    static EStringListError IndexOutOfBounds(int index);
};

} // namespace plat
