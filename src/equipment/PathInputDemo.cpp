#include "equipment/PathInputDemo.h"

namespace bf {

Ref<PathInputDemo> PathInputDemo::instance;

void PathInputDemo::onFirstFrame() {
    if (!instance) instance = this;
}

void PathInputDemo::Race(bool race) {
    IsRace = race;
}

BF_COMPONENT(PathInputDemo)

} // namespace bf
