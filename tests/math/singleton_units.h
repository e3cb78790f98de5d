// Objects shared by the two units of the singleton test.
#pragma once
#include "math/singleton.h"

struct Counted {
    static int made;
    Counted() { ++made; }
    int value = 0;
};

extern Singleton<Counted> holderOther;
Counted* otherUnitSaw();
