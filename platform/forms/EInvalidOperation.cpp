#include "platform/forms/EInvalidOperation.h"

namespace plat
{

EInvalidOperation EInvalidOperation::InvalidFileName(const std::string& name)
{
    return EInvalidOperation("Invalid file name - " + name);
}

} // namespace plat
