// Checks our interface declarations against the recorded ABI tables: every interface's IID,
// base and vtable size, and every method's slot and parameter types. The expectations are
// generated from the tables (extract_abi_tables.py), never copied by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "win/webview2/webview2_interfaces.h"

namespace {

// GCC stores a pointer to a virtual member function as {1 + slot * sizeof(void*), this
// adjustment}; a non-virtual one holds an even code address.
struct MemberPointerBits {
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
};

template <class MemberPointer>
std::ptrdiff_t vtable_slot(MemberPointer member) {
    static_assert(sizeof(MemberPointer) == sizeof(MemberPointerBits));
    MemberPointerBits bits;
    std::memcpy(&bits, &member, sizeof bits);
    if ((bits.pointer & 1) == 0 || bits.adjustment != 0) {
        return -1;  // not a virtual slot of a single-inheritance interface
    }
    return static_cast<std::ptrdiff_t>((bits.pointer - 1) / sizeof(void*));
}

// One slot past the end of I's vtable: its size.
template <class I>
struct VtableEnd : I {
    virtual HRESULT STDMETHODCALLTYPE vtable_end() = 0;
};

template <class I>
std::ptrdiff_t vtable_size() {
    return vtable_slot(&VtableEnd<I>::vtable_end);
}

std::string iid_text(const IID& iid) {
    char text[40];
    std::snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  static_cast<unsigned long>(iid.Data1), iid.Data2, iid.Data3, iid.Data4[0],
                  iid.Data4[1], iid.Data4[2], iid.Data4[3], iid.Data4[4], iid.Data4[5],
                  iid.Data4[6], iid.Data4[7]);
    return text;
}

struct InterfaceFacts {
    const char* name;
    std::string iid;
    std::string expected_iid;
    bool derives_from_base;
    std::ptrdiff_t base_size;
    std::ptrdiff_t expected_first_slot;
    std::ptrdiff_t size;
    std::ptrdiff_t expected_size;
};

struct MethodFacts {
    const char* interface_name;
    const char* method;
    std::ptrdiff_t slot;
    std::ptrdiff_t expected_slot;
    bool signature_matches;  // true where the tables give no parameter types
};

#define QUIVO_ABI_METHOD(I, M, SLOT, PARAMS)
#define QUIVO_ABI_METHOD_SLOT(I, M, SLOT)
#define QUIVO_ABI_INTERFACE(I, BASE, IID_TEXT, FIRST, SIZE)                                      \
    InterfaceFacts{                                                                              \
        #I,    iid_text(__uuidof(I)), IID_TEXT, std::is_base_of_v<BASE, I>, vtable_size<BASE>(), \
        FIRST, vtable_size<I>(),      SIZE},
const std::vector<InterfaceFacts> interfaces = {
#include "webview2_abi_expectations.inc"
};
#undef QUIVO_ABI_INTERFACE
#undef QUIVO_ABI_METHOD
#undef QUIVO_ABI_METHOD_SLOT

#define QUIVO_ABI_INTERFACE(I, BASE, IID_TEXT, FIRST, SIZE)
#define QUIVO_ABI_METHOD(I, M, SLOT, PARAMS)      \
    MethodFacts{#I, #M, vtable_slot(&I::M), SLOT, \
                std::is_same_v<decltype(&I::M), HRESULT(STDMETHODCALLTYPE I::*) PARAMS>},
#define QUIVO_ABI_METHOD_SLOT(I, M, SLOT) MethodFacts{#I, #M, vtable_slot(&I::M), SLOT, true},
const std::vector<MethodFacts> methods = {
#include "webview2_abi_expectations.inc"
};
#undef QUIVO_ABI_INTERFACE
#undef QUIVO_ABI_METHOD
#undef QUIVO_ABI_METHOD_SLOT

TEST(WebView2Abi, SlotReadingSeesTheVtableOrder) {
    // The reading itself must work, or every other check here would be meaningless.
    EXPECT_EQ(vtable_slot(&IUnknown::AddRef), 1);
    EXPECT_EQ(vtable_slot(&IUnknown::Release), 2);
    EXPECT_EQ(vtable_size<IUnknown>(), 3);
    EXPECT_EQ(vtable_slot(&ICoreWebView2_22::Navigate), 5);
}

TEST(WebView2Abi, EveryInterfaceHasItsIidBaseAndSize) {
    ASSERT_GT(interfaces.size(), 100u);
    for (const auto& facts : interfaces) {
        SCOPED_TRACE(facts.name);
        EXPECT_EQ(facts.iid, facts.expected_iid);
        EXPECT_TRUE(facts.derives_from_base);
        EXPECT_EQ(facts.base_size, facts.expected_first_slot) << "own methods start after the base";
        EXPECT_EQ(facts.size, facts.expected_size) << "no slot missing or extra at the end";
    }
}

TEST(WebView2Abi, EveryMethodSitsInItsSlotWithItsParameterTypes) {
    ASSERT_GT(methods.size(), 250u);
    for (const auto& facts : methods) {
        SCOPED_TRACE(std::string(facts.interface_name) + "::" + facts.method);
        EXPECT_EQ(facts.slot, facts.expected_slot);
        EXPECT_TRUE(facts.signature_matches);
    }
}

}  // namespace
