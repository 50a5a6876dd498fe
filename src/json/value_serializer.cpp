#include "qxutil/json/value_serializer.h"

namespace qx {

ValueSerializer::~ValueSerializer() = default;

}  // namespace qx
