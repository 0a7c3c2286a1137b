// Errors raised inside tsutil.dll: traps record them, everything else reaches the caller's catch.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string>
#include <thread>

#include "test_util_res.h"
#include "tsutil.h"

TEST(Errors, RaiseWithoutTrapThrowsPointerAcrossTheLibrary) {
    // Errors travel as pointers, and the one caught here is the same object that UtilGetError
    // returns. Its fields are therefore read before UtilClearError, after which it is no longer
    // the pending error.
    CTesException* caught = nullptr;
    try {
        UtilRaiseError(86, "disk on fire");
    } catch (CTesException* e) {
        caught = e;
    }
    ASSERT_NE(caught, nullptr);
    EXPECT_EQ(caught->m_code, 86);
    EXPECT_STREQ(caught->m_text, "disk on fire");
    EXPECT_TRUE(UtilIsErrorPending());
    EXPECT_EQ(UtilGetError(), caught);
    UtilClearError();
    EXPECT_FALSE(UtilIsErrorPending());
    EXPECT_EQ(UtilGetErrorCode(), 0);
}

TEST(Errors, TrapRecordsItsCodeAndLetsOthersThrow) {
    {
        UtilTrap trap(18);
        EXPECT_EQ(UtilRaiseError(18, "C:\\missing.ts6"), 0);
        EXPECT_EQ(UtilGetErrorCode(), 18);
        EXPECT_EQ(trap.Hits(), 1);
        // A code that no active trap names is thrown even while another trap is active, and it
        // replaces the recorded error, so the pending code goes from 18 to 21.
        EXPECT_THROW(UtilRaiseError(21, "other"), CTesException*);
        EXPECT_EQ(UtilGetErrorCode(), 21);
    }
    UtilClearError();
    // The trap ended with its scope, so the same code that returned 0 above now throws.
    EXPECT_THROW(UtilRaiseError(18, "again"), CTesException*);
    UtilClearError();
}

// The text has to be the last member with no padding after it, so that the size minus its offset
// is exactly its length: 1052 - 28 = 1024.
TEST(Errors, ExceptionObjectKeepsItsLayout) {
    // The 32-bit program's object is 1052 bytes: a 28-byte head and 1024 bytes of text.
    EXPECT_EQ(sizeof(CTesException) - offsetof(CTesException, m_text), 1024u);
#ifndef _WIN64
    // The total size is fixed only for 32-bit builds, since the head includes the vtable pointer
    // that the virtual SetErrorInfoV brings, and that pointer is wider on 64-bit.
    EXPECT_EQ(sizeof(CTesException), 1052u);
    EXPECT_EQ(offsetof(CTesException, m_text), 28u);
#endif
}

// ---- texts by code ----

namespace {

// Raises under a trap for the code and returns the recorded text.
template <typename... Args>
std::string TextOf(int code, Args... args) {
    // The trap makes the raise return instead of throwing, so the pending error can be read on the
    // next lines.
    UtilTrap trap(code);
    UtilRaiseError(code, args...);
    CTesException* e = UtilGetError();
    // The text is copied into a string before the error is cleared, so the result does not depend
    // on how long the error object lives.
    std::string text = e ? e->m_text : "<no error>";
    UtilClearError();
    return text;
}

}  // namespace

TEST(Errors, TextsCarryTheArgumentsOfTheirCode) {
    EXPECT_EQ(TextOf(41, 1302u), "The text 1302 is missing from the resource library.");
    EXPECT_EQ(TextOf(5, "RegisterClassA"), "A system operation failed (RegisterClassA).");
    EXPECT_EQ(TextOf(3, 400u), "Not enough memory: a block of 400 bytes could not be allocated.");
    EXPECT_EQ(TextOf(44, 2, 3), "This cannot be changed: the access level is 2 and 3 is needed.");
    // The dialog error is printed in hexadecimal: 0x3002 appears as 3002, not as 12290.
    EXPECT_EQ(TextOf(53, "GetOpenFileNameA", 0x3002), "A common dialog failed (GetOpenFileNameA, error 3002).");
    EXPECT_EQ(TextOf(22, 5u, "C:\\temp\\x.tmp"), "A temporary file cannot be created (error 5): C:\\temp\\x.tmp");
    EXPECT_EQ(TextOf(80, 50u), "A buffer is too small; 50 bytes are needed.");
    EXPECT_EQ(TextOf(1, ""), "An unexpected error occurred.");
    // A code without a text of its own still gives a readable message with its number.
    EXPECT_EQ(TextOf(9999), "Error 9999.");
}

TEST(Errors, AbsentOptionalArgumentsGiveTheShortText) {
    // The cast makes the template deduce a pointer to text; a bare nullptr would be deduced as
    // std::nullptr_t.
    EXPECT_EQ(TextOf(6, (const char*)nullptr), "A drawing operation failed.");
    EXPECT_EQ(TextOf(4, 0u), "Not enough memory.");
    // A result of 0 drops the bracketed part, while any failure code such as 80004005 is shown in
    // hexadecimal.
    EXPECT_EQ(TextOf(105, 0), "The object cannot be inserted.");
    EXPECT_EQ(TextOf(105, 0x80004005), "The object cannot be inserted (result 80004005).");
}

TEST(Errors, ANumberPassedWhereANameIsExpectedIsShownNotFollowed) {
    // The store raises 21 with a system error where the program passes a file name.
    EXPECT_EQ(TextOf(21, (const char*)(uintptr_t)32), "A file cannot be created, opened or read (32).");
    EXPECT_EQ(TextOf(21, "C:\\books\\a.ts6"), "A file cannot be created, opened or read (C:\\books\\a.ts6).");
}

TEST(Errors, ResourceMessageCodeFormatsItsStringWithItsTexts) {
    HMODULE self = GetModuleHandleA(nullptr);
    // The string comes from the test program's own resources, and the two file names fill it in
    // the order they are passed.
    EXPECT_EQ(TextOf(129, self, -1, (unsigned)IDS_TEST_MESSAGE, 0, "deflten.ts6", "~tes1.tmp", (const char*)nullptr),
              "Cannot copy deflten.ts6 to ~tes1.tmp.");
    // No string has the id 4242 in this module, so the text names the missing id instead of coming
    // out blank.
    EXPECT_EQ(TextOf(129, self, -1, 4242u, 0, (const char*)nullptr),
              "The message 4242 is missing from the resource library.");
}

TEST(Errors, TrappedErrorStaysPendingUntilCleared) {
    {
        UtilTrap trap(85);
        EXPECT_EQ(UtilRaiseError(85), 0);
    }
    // The trap has ended; the recorded error has not.
    EXPECT_TRUE(UtilIsErrorPending());
    EXPECT_EQ(UtilGetErrorCode(), 85);
    // This has to be an ASSERT, because the next line follows the pointer.
    ASSERT_NE(UtilGetError(), nullptr);
    EXPECT_EQ(UtilGetError()->m_code, 85);
    UtilClearError();
    EXPECT_FALSE(UtilIsErrorPending());
    EXPECT_EQ(UtilGetError(), nullptr);
}

TEST(Errors, NestedTrapsCatchEachTheirCodeAndModeIsTheInnermost) {
    EXPECT_EQ(UtilGetErrorMode(), 0);
    {
        UtilTrap outer(18, 3);
        // The second argument is the mode, and the innermost trap decides it. Locals are destroyed
        // in reverse order, so inner ends before outer, and the mode is back at 0 after the block.
        UtilTrap inner(44, 5);
        EXPECT_EQ(UtilGetErrorMode(), 5);
        // Code 18 passes over the inner trap and is counted by the outer one. The later 44 then
        // replaces it as the pending error.
        EXPECT_EQ(UtilRaiseError(18, "a"), 0);
        EXPECT_EQ(UtilRaiseError(44, 1, 3), 0);
        EXPECT_EQ(outer.Hits(), 1);
        EXPECT_EQ(inner.Hits(), 1);
        EXPECT_EQ(UtilGetErrorCode(), 44);
    }
    EXPECT_EQ(UtilGetErrorMode(), 0);
    UtilClearError();
}

TEST(Errors, EachThreadHasItsOwnError) {
    {
        // The main thread's error is recorded before the worker starts, so a shared error would
        // show up as 18 in workerCodeBefore.
        UtilTrap trap(18);
        UtilRaiseError(18, "main.ts6");
    }
    // The values start at -1, which neither expectation accepts, so a worker that stored nothing
    // would be noticed.
    int workerCodeBefore = -1, workerCodeAfter = -1;
    std::thread worker([&] {
        workerCodeBefore = UtilGetErrorCode();
        UtilTrap trap(21);
        UtilRaiseError(21, "worker.ts6");
        workerCodeAfter = UtilGetErrorCode();
        // The worker clears only its own error; the main thread still reads 18 after the join.
        UtilClearError();
    });
    worker.join();
    EXPECT_EQ(workerCodeBefore, 0);
    EXPECT_EQ(workerCodeAfter, 21);
    EXPECT_EQ(UtilGetErrorCode(), 18);
    UtilClearError();
}

// ---- pre-built objects ----

namespace {

// A derived error that reads its own argument list (kind, text), as a database error does.
class TestKindException : public CTesException {
public:
    int m_kind = 0;
    // When set, the object declines its arguments, which lets a test follow the path where filling
    // fails.
    bool m_refuse = false;
    // The arguments must be read in the order and with the types the raiser passed, an int and
    // then a text, because a va_list carries no type information. Returning FALSE reports that the
    // object was not filled.
    BOOL SetErrorInfoV(va_list args) override {
        if (m_refuse) return FALSE;
        m_kind = va_arg(args, int);
        const char* text = va_arg(args, const char*);
        snprintf(m_text, sizeof m_text, "kind %d: %s", m_kind, text);
        return TRUE;
    }
};

// Turns a plain argument list into the va_list that UtilRaiseErrorObject takes. The mode handed on
// is that of the innermost trap, or 0 when there is none.
int RaiseObject(CTesException* obj, ...) {
    va_list args;
    va_start(args, obj);
    int r = UtilRaiseErrorObject(obj, args, UtilGetErrorMode());
    va_end(args);
    return r;
}

}  // namespace

TEST(Errors, RaisedObjectIsFilledFromItsOwnArguments) {
    // The object is made on the heap because it stays pending after the raise, until
    // UtilClearError.
    auto* obj = new TestKindException();
    obj->m_code = 95;
    CTesException* caught = nullptr;
    try {
        RaiseObject(obj, 8, "driver says no");
    } catch (CTesException* e) {
        caught = e;
    }
    // The very object that was raised arrives, not a copy, so the derived type and its fields
    // survive the throw.
    ASSERT_EQ(caught, obj);
    EXPECT_STREQ(caught->m_text, "kind 8: driver says no");
    EXPECT_EQ(UtilGetErrorCode(), 95);
    UtilClearError();
}

TEST(Errors, RaisedObjectUnderATrapIsRecordedAndAnswersOne) {
    auto* obj = new TestKindException();
    obj->m_code = 95;
    UtilTrap trap(95);
    // A trapped object answers 1, unlike UtilRaiseError, which answers 0 under a trap. Here 0
    // means that the object could not be filled.
    EXPECT_EQ(RaiseObject(obj, 1, "syntax"), 1);
    EXPECT_EQ(UtilGetError(), obj);
    UtilClearError();
}

TEST(Errors, ObjectThatCannotBeFilledAnswersZeroAndRecordsNothing) {
    auto* obj = new TestKindException();
    obj->m_code = 95;
    obj->m_refuse = true;
    // No trap is active, so an object that had been filled would have been thrown; this one
    // returns quietly.
    EXPECT_EQ(RaiseObject(obj, 1, "x"), 0);
    EXPECT_FALSE(UtilIsErrorPending());
}

// ---- the report ----

namespace {

struct ShownBox {
    HWND owner;
    std::string text, caption;
    UINT flags;
    int count;
};
// RecordBox is a plain function without a context argument, so it leaves what it saw in this
// global for the test to read.
ShownBox g_shown;

// Stands in for the message box. The texts are copied so they can be checked after the report has
// returned, and the answer is IDOK, as if the user had pressed OK.
int RecordBox(HWND owner, const char* text, const char* caption, UINT flags) {
    g_shown.owner = owner;
    g_shown.text = text;
    g_shown.caption = caption;
    g_shown.flags = flags;
    ++g_shown.count;
    return IDOK;
}

// Installs the recording hook for one test and puts the old one back.
struct BoxRecorder {
    UtilMessageBoxHook old;
    // Installing the hook returns the previous one, which the destructor puts back. The record is
    // cleared as well, so count starts at 0 for each recorder.
    BoxRecorder() : old(UtilSetMessageBoxHook(RecordBox)) { g_shown = ShownBox{}; }
    ~BoxRecorder() { UtilSetMessageBoxHook(old); }
};

std::string ResourceString(HMODULE module, UINT id) {
    // The buffer starts empty, so a missing string comes back as an empty one, and a longer string
    // is cut to 255 characters.
    char text[256] = "";
    LoadStringA(module, id, text, sizeof text);
    return text;
}

}  // namespace

TEST(Errors, ReportShowsContextThenTextUnderTheProductCaption) {
    BoxRecorder recorder;
    {
        UtilTrap trap(18);
        UtilRaiseError(18, "C:\\books\\work.ts6");
        // The context is attached while the error is pending. The report below passes -1 and shows
        // this context; the next test passes an id instead.
        UtilSetErrorContext(GetModuleHandleA(nullptr), IDS_TEST_CONTEXT);
    }
    EXPECT_EQ(UtilReportError(nullptr, UtilGetError(), -1), IDOK);
    EXPECT_EQ(g_shown.count, 1);
    EXPECT_EQ(g_shown.text, "While saving the book:\n\nThe file C:\\books\\work.ts6 cannot be opened.");
    std::string product = ResourceString(UtilGetResourceModule(), 1);
    // An empty product name would let the caption check pass by comparing two empty strings.
    ASSERT_FALSE(product.empty());
    EXPECT_EQ(g_shown.caption, product);
    // The mask isolates the icon bits, so the check does not depend on which buttons are
    // requested.
    EXPECT_EQ(g_shown.flags & MB_ICONMASK, (UINT)MB_ICONEXCLAMATION);
    // Reporting does not forget the error.
    EXPECT_EQ(UtilGetErrorCode(), 18);
    UtilClearError();
}

TEST(Errors, ReportWithAContextIdTakesItFromTheResourceLibrary) {
    BoxRecorder recorder;
    {
        UtilTrap trap(17);
        UtilRaiseError(17);
    }
    // String 1 of the resource library is also the product name, so here the same words appear
    // both as the context and as the caption.
    UtilReportError(nullptr, UtilGetError(), 1);
    std::string product = ResourceString(UtilGetResourceModule(), 1);
    EXPECT_EQ(g_shown.text, product + "\n\nThe clipboard cannot be opened.");
    UtilClearError();
}

TEST(Errors, ReportWithoutOwnerGoesToTheRegisteredMainWindow) {
    BoxRecorder recorder;
    // The window is created without WS_VISIBLE, so it never appears on the screen.
    HWND window = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    UtilRegisterAppWindow(window);
    {
        UtilTrap trap(13);
        UtilRaiseError(13);
    }
    UtilReportError(nullptr, UtilGetError(), -1);
    EXPECT_EQ(g_shown.owner, window);
    // After detaching, the same error can be reported again, since a report does not clear it. The
    // owner is now null, although the window still exists.
    UtilDetachMainWindow(window);
    UtilReportError(nullptr, UtilGetError(), -1);
    EXPECT_EQ(g_shown.owner, nullptr);
    UtilClearError();
    DestroyWindow(window);
}

// ---- life cycle ----

TEST(Life, ResourceLibraryAndLanguageWorkBeforeAndAfterInit) {
    HMODULE res = UtilGetResourceModule();
    ASSERT_NE(res, nullptr);
    // Three bytes hold the two letters of the code and the terminating zero.
    char code[3] = "";
    EXPECT_EQ(UtilGetLanguageCode(code), code);
    EXPECT_STREQ(code, "EN");
    // With a buffer the call returns that buffer; with null it still returns the code.
    EXPECT_STREQ(UtilGetLanguageCode(nullptr), "EN");
    EXPECT_TRUE(UtilInit(nullptr, GetModuleHandleA(nullptr)));
    EXPECT_EQ(UtilGetResourceModule(), res);
    UtilTerm(GetModuleHandleA(nullptr));
    // Still there for the last report after the library stopped.
    EXPECT_EQ(UtilGetResourceModule(), res);
}

TEST(Errors, UnhandledFilterReportsThePendingErrorOrTheCrash) {
    BoxRecorder recorder;
    EXCEPTION_RECORD record{};
    record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    EXCEPTION_POINTERS info{&record, nullptr};
    EXPECT_EQ(UtilUnhandledExceptionFilter(&info), EXCEPTION_EXECUTE_HANDLER);
    // No error is pending yet, so the text carries the exception code in lower-case hexadecimal,
    // c0000005 for an access violation.
    EXPECT_NE(g_shown.text.find("c0000005"), std::string::npos) << g_shown.text;
    EXPECT_EQ(g_shown.caption, ResourceString(UtilGetResourceModule(), 1));
    {
        UtilTrap trap(78);
        UtilRaiseError(78);
    }
    // The same crash record is passed again, but the pending error now takes precedence and its
    // text is shown instead of the exception code.
    UtilUnhandledExceptionFilter(&info);
    EXPECT_EQ(g_shown.text, "No printer is available, or printing could not start.");
    EXPECT_EQ(g_shown.count, 2);
    UtilClearError();
}
