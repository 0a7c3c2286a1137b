// A fake embedded object for the object commands' tests: a class registered under the
// classes root for the test's run (its name, short name, verbs and the formats it reads),
// objects that record the verbs run on them, and a class factory so that OLE can load one
// from its storage.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

class CMrvRichEdit;

struct FakeClass {
    CLSID clsid;
    const char* name;       // full user type name
    const char* shortName;  // short user type name
    const char* reads;      // "Conversion\\Readable\\Main", or none
    bool control;           // registered as a control as well as insertable
};

// The verbs run on fake objects, in order (verb number, window).
struct FakeVerbRun {
    LONG verb;
    HWND window;
};
std::vector<FakeVerbRun>& FakeVerbsRun();
// Updates asked of fake links, and what they answer.
int& FakeLinkUpdates();
HRESULT& FakeLinkUpdateResult();
// What fake objects answer when asked to save themselves.
HRESULT& FakeSaveResult();

// Registers the class (with verbs "&Edit", "&Open" and "&Fail", which fails, on the
// container's menu) and its factory; the destructor takes both away again.
class FakeClassRegistration {
public:
    explicit FakeClassRegistration(const FakeClass& fake);
    ~FakeClassRegistration();
    FakeClassRegistration(const FakeClassRegistration&) = delete;
    FakeClassRegistration& operator=(const FakeClassRegistration&) = delete;

private:
    std::string m_key;
    DWORD m_cookie = 0;
};

// Fake objects activated in place (verb 0 when the container offers a frame): counts,
// the frame window the site's frame answered, and the object's window while active.
struct FakeInPlaceState {
    int activations;
    int deactivations;
    HWND frameWindow;
    HWND window;
};
FakeInPlaceState& FakeInPlace();

// The data format fake objects keep in their storages.
CLIPFORMAT FakeFormat();
// Puts a new fake object of the class at the editor's selection (its storage a temporary
// compound file named in the format); S_OK when the control took it.
HRESULT FakeInsert(CMrvRichEdit* editor, REFCLSID clsid, DWORD flags = 0);
