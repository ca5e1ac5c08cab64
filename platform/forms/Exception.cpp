#include "platform/forms/Exception.h"

#include <utility>

namespace plat
{

Exception::Exception(std::string message) : message_(std::move(message)) {}

} // namespace plat
