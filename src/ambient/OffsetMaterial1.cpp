#include "ambient/OffsetMaterial1.h"

namespace bf {

Ref<OffsetMaterial1> OffsetMaterial1::instance;

void OffsetMaterial1::onFirstFrame() {
    instance = this;
}

BF_COMPONENT(OffsetMaterial1)

} // namespace bf
