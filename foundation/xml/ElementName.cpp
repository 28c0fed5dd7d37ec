#include "foundation/xml/ElementName.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_set>

namespace Korvel {

namespace {

struct StringHash
{
    size_t operator()(const String& text) const { return std::hash<std::u16string>()(text); }
};

// The shared copies live until the process ends; a node-based set never moves them.
const String& internShared(const String& text)
{
    static std::mutex lock;
    static auto* names = new std::unordered_set<String, StringHash>();
    std::lock_guard<std::mutex> guard(lock);
    return *names->insert(text).first;
}

// Names are almost always passed from the same few constant objects, so each
// thread remembers, by the address of the caller's text, which shared copy it
// found last time, and checks the text before trusting the memory.
const String& intern(const String& text)
{
    struct Entry
    {
        const XMLCh* data = nullptr;
        const String* shared = nullptr;
    };
    thread_local Entry cache[256];
    Entry& entry = cache[(reinterpret_cast<std::uintptr_t>(text.data()) >> 4) & 255];
    if (entry.data == text.data() && entry.shared->size() == text.size() &&
        std::memcmp(entry.shared->data(), text.data(), text.size() * sizeof(XMLCh)) == 0)
        return *entry.shared;
    const String& shared = internShared(text);
    entry.data = text.data();
    entry.shared = &shared;
    return shared;
}

} // namespace

ElementName::ElementName()
{
    static const String* const emptyName = &internShared(String());
    m_text = emptyName;
}

ElementName::ElementName(const String& text) : m_text(&intern(text)) {}

} // namespace Korvel
