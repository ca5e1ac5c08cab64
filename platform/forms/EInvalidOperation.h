#pragma once

#include "platform/forms/Exception.h"

namespace plat
{

// An operation that cannot be done in the present state, e.g. "Invalid file name - <name>".
class EInvalidOperation : public Exception
{
public:
    using Exception::Exception;

    // "Invalid file name - <name>"
    static EInvalidOperation InvalidFileName(const std::string& name);
};

} // namespace plat
