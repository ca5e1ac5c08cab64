#include "platform/forms/EStringListError.h"

namespace plat
{

EStringListError EStringListError::IndexOutOfBounds(int index)
{
    return EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace plat
