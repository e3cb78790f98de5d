// Console variables and commands: named objects registered in one registry and run
// from command lines (console lines, zelvo.cvarExec).
#pragma once
#include <list>
#include <string>

#include "base/console.h"
#include "math/singleton.h"

template <int N, class T>
class _vec;
template <class T>
class _quat;

typedef void (*CVarCallback)(int argc, char** argv);

// A named command; registers itself in cvarSys when constructed.
class CVar {
public:
    explicit CVar(const char* name, CVarCallback callback = nullptr);
    virtual ~CVar() = default;
    virtual void execArgs(int argc, char** argv);

    const char* name;
    CVarCallback callback;
};

// A variable: the arguments of its line become its value, then it echoes it.
class CVarPrim : public CVar {
public:
    explicit CVarPrim(const char* name, CVarCallback callback = nullptr) : CVar(name, callback) {}
    void execArgs(int argc, char** argv) override;
    virtual void setValue(int argc, char** argv);
    virtual void echoData();
};

// A variable bound to storage owned elsewhere (a field, or an array of a few elements).
class CVarw : public CVarPrim {
public:
    enum { typeNone = 0, typeBool = 1, typeInt = 2, typeFloat = 3, typeDouble = 4 };

    CVarw(bool* data, int count, const char* name, CVarCallback callback = nullptr);
    CVarw(int* data, int count, const char* name, CVarCallback callback = nullptr);
    CVarw(float* data, int count, const char* name, CVarCallback callback = nullptr);
    CVarw(double* data, int count, const char* name, CVarCallback callback = nullptr);
    CVarw(_vec<3, float>* data, const char* name, CVarCallback callback = nullptr);
    CVarw(_vec<4, float>* data, const char* name, CVarCallback callback = nullptr);
    CVarw(_quat<float>* data, const char* name, CVarCallback callback = nullptr);
    // No storage: a command whose line still goes through the variable's steps.
    CVarw(int ignored, int count, const char* name, CVarCallback callback = nullptr);

    void setValue(int argc, char** argv) override;
    void echoData() override;

    void* data;
    int type;
    int count;
};

// A variable that holds its own value; T is int or float.
template <class T>
class _cvar : public CVarPrim {
public:
    _cvar(const char* name, T initial) : CVarPrim(name), value(initial) {}
    void setValue(int argc, char** argv) override;
    void echoData() override;
    virtual T& operator=(const T& v) {
        value = v;
        return value;
    }
    virtual operator T() { return value; }
    virtual operator T() const { return value; }

    T value;
};

template <>
void _cvar<int>::setValue(int argc, char** argv);
template <>
void _cvar<int>::echoData();
template <>
void _cvar<float>::setValue(int argc, char** argv);
template <>
void _cvar<float>::echoData();

// The registry of every command and variable, in registration order.
class CVarSys {
public:
    void addNew(CVar* v);
    CVar* matchString(const char* name);
    void parseArgs(const char* line, std::list<std::string>& args);
    void executeArgs(const std::list<std::string>& args);
    void exec(const char* line);
    void init();
    void shutdown();

    enum { maxWords = 16, maxWordLength = 256 };

    std::list<CVar*> registry;
};

// Created on first use, so static objects of any unit may register.
extern Singleton<CVarSys> cvarSys;

// Runs console lines as commands: the console's default interpreter.
class CVarInterpreter : public ConsoleInterpreter {
public:
    void exec(const char* line) override;
};

extern CVarInterpreter cvarInterpreter;

// The "listcmds" pattern rule: literal characters and '*' for any run of characters.
bool cvarNameMatches(const char* pattern, const char* name);

void CFunc_ListCmds(int argc, char** argv);
void CFunc_echo(int argc, char** argv);
