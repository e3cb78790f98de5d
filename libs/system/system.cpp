// The system facade.
#include "system/system.h"

#include <cassert>

// Each call on `sys` is handed unchanged to the object given to setImp, and a result comes back
// the same way. That pointer is the facade's only state, so binding must come before the first
// call, which the asserts check.
ISystem sys;

void ISystem::init() {
    assert(imp);
    imp->init();
}
void ISystem::shutdown() {
    assert(imp);
    imp->shutdown();
}
void ISystem::loop(void (*callback)()) {
    assert(imp);
    imp->loop(callback);
}
void ISystem::requestExit() {
    assert(imp);
    imp->requestExit();
}
void ISystem::setInitDoubleBuffered(bool on) {
    assert(imp);
    imp->setInitDoubleBuffered(on);
}
void ISystem::setInitPos(const _vec<2, int>& pos) {
    assert(imp);
    imp->setInitPos(pos);
}
void ISystem::setInitSize(const _vec<2, int>& size) {
    assert(imp);
    imp->setInitSize(size);
}
const std::string& ISystem::getArg(int i) const {
    assert(imp);
    return imp->getArg(i);
}
int ISystem::getArgCount() const {
    assert(imp);
    return imp->getArgCount();
}
