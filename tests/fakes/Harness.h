#pragma once
#include "tests/fakes/FakeWorld.h"
#include "toolkit/Console.h"

namespace zintor::fake {

// A console on a fresh fake world: what most unit tests start from.
struct Harness {
  World world;
  Console con{world, world, world};
};

}  // namespace zintor::fake
