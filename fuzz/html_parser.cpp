// The fuzz driver of HTMLParser::Parse: any bytes, decoded as the HTTP client
// decodes a page, must parse or fail with an HTMLException, never crash, leak or
// run away.
#include "foundation/Exception.h"
#include "internet/html/HTMLParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Korvel::String page(reinterpret_cast<const char*>(data), size);
    try {
        std::unique_ptr<Korvel::HTMLTag> root = Korvel::HTMLParser::Parse(page);
        // Walk the tree the way the locators do, to touch every link.
        size_t count = root->tagCount();
        if (count == 0) __builtin_trap();
        if (root->subTags && !root->subTags->empty()) {
            Korvel::HTMLTag* first = root->subTags->front().get();
            if (first->parent != root.get()) __builtin_trap();
            Korvel::HTMLParser::FindIndexedSiblingTag(first, first->name.empty() ? Korvel::String(u"x") : first->name, 0);
        }
    } catch (const Korvel::HTMLException&) {
    }
    return 0;
}
