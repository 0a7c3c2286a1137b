// A book on a real window for the spread and turning tests: front cover, sections of the
// scriptable kind (each a divider leaf and its pages), back cover, loaded as the window
// loads them; optionally laid out at 800 x 600.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_section_kind.h"
#include "sectlist_fixture.h"

struct TesSpreadSection {
    const char* name;
    int pages;          // the count 5436 answers
    DWORD flags = 0;    // the section row's flags (0x4 hidden)
};

class TesSpreadBook {
public:
    static constexpr DWORD kKind = 768;
    // Loads the covers and the sections in order; covers have two pages. The sections are
    // of the fake kind registered as `kind`.
    explicit TesSpreadBook(const std::vector<TesSpreadSection>& sections, DWORD kind = kKind);
    ~TesSpreadBook();

    HWND Hwnd() const { return m_book.Hwnd(); }
    AppData* Data() const { return m_book.Data(); }
    TesSectBook& Book() { return m_book; }
    TesFakeSectionKind& Kind() { return *m_kind; }
    // Instance by book-order index; Front() and Back() are the covers.
    SectionInstance* At(size_t i) const { return m_list.at(i); }
    SectionInstance* Front() const { return m_list.front(); }
    SectionInstance* Back() const { return m_list.back(); }
    // The leaf (0) or pages instance (1) of the n-th section.
    SectionInstance* Leaf(size_t n) const { return m_list.at(1 + 2 * n); }
    SectionInstance* Pages(size_t n) const { return m_list.at(2 + 2 * n); }
    // A short name for an instance: "front", "back", "leaf:A", "A", "none".
    std::string Name(const SectionInstance* instance) const;
    // The spread as "left-name left-page | right-name right-page".
    std::string Spread() const;

    // Lays the window out at 800 x 600 as the window's size handling does.
    void LayOut(int width = 800, int height = 600);
    // Shows the closed book: the front cover's outside on the right.
    void Close();

private:
    static int OnSize(PumpMsg* msg, uintptr_t* data);
    TesSectBook m_book;
    std::unique_ptr<TesFakeSectionKind> m_kind;
    std::vector<SectionInstance*> m_list;
    std::vector<std::string> m_names;
    bool m_sized = false;
};
