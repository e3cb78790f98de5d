// A second unit whose static initialiser uses a holder and registers a console variable.
#include "base/cvar.h"
#include "singleton_units.h"

Singleton<Counted> holderOther;

namespace {
Counted* seen = nullptr;
struct Registrar {
    Registrar() {
        holderOther.validate();
        holderOther.instance->value = 7;
        seen = holderOther.instance;
    }
} registrar;

_cvar<int> singletonTestVar("singletonTestVar", 3);
}  // namespace

Counted* otherUnitSaw() { return seen; }
