/*
 * Follows a locator's path through a page's tag tree, and can also record such a path. Following
 * it, each step starts at the tag the step before ended on: a move goes to a child or sibling by
 * name and index, a search walks down the subtree, and the first step that finds nothing ends the
 * walk with an exception. Recording climbs from the target through its parents and then appends
 * the moves from the top down.
 */
#include "internet/interpreters/HTMLTagLocator.h"

#include "foundation/Exception.h"
#include "internet/html/HTMLParser.h"
#include "internet/html/HTMLTag.h"
#include "internet/locators/XMLTagFind.h"
#include "internet/locators/XMLTagLocator.h"
#include "internet/locators/XMLTagMove.h"
#include "internet/locators/XMLTagSearch.h"

#include <climits>
#include <utility>
#include <vector>

namespace Korvel {

namespace {

const XMLTagLocator* checked(const XMLTagLocator* locator)
{
    if (!locator) throw HTMLException(String(u"HTMLTagLocator::HTMLTagLocator - bad param"));
    return locator;
}

// The "index" of a move: 0 when absent. A value no tag can have (negative, or
// beyond any count) finds nothing rather than wrapping round to a small one.
unsigned moveIndex(const XMLTagMove* move)
{
    if (!move->hasAttribute(u"index")) return 0;
    const long index = move->attribute(u"index").toLong();
    // With a 64-bit long, a plain cast would turn 4294967296 into 0 and so pick the first
    // namesake.
    if (index < 0 || index > long(UINT_MAX)) return UINT_MAX;
    return unsigned(index);
}

// The position of tag among its parent's children of the same name; false when
// the parent does not hold it.
bool positionAmongNamesakes(const HTMLTag* tag, unsigned& position)
{
    // The parent is used without a null check: the loop in fillTagMovesFor stops before a tag that
    // has none.
    if (!tag->parent->subTags) return false;
    // Counts only earlier children of the same name. Among the children a, b, a, b the last one
    // gets position 1, since the a tags do not count.
    unsigned namesakes = 0;
    for (const std::unique_ptr<HTMLTag>& child : *tag->parent->subTags) {
        if (child.get() == tag) {
            position = namesakes;
            return true;
        }
        if (child->name == tag->name) ++namesakes;
    }
    return false;
}

} // namespace

HTMLTagLocator::HTMLTagLocator(const XMLTagLocator* locator) : m_locator(checked(locator)) {}

// Only this constructor sets the writable pointer. A locator given as const leaves it null, and
// fillTagMovesFor then throws.
HTMLTagLocator::HTMLTagLocator(XMLTagLocator* locator) : m_locator(checked(locator)), m_writableLocator(locator) {}

HTMLTag* HTMLTagLocator::operator()(HTMLTag* start) const
{
    if (!start) throw HTMLException(String(u"HTMLTagLocator::operator() - bad param"));
    HTMLTag* current = start;
    for (unsigned i = 0; i < m_locator->tagFindCount(); ++i) {
        const XMLTagFind* step = m_locator->tagFind(i);
        // A step without a move is taken to be a search.
        if (step->hasMove()) current = FindTagForTagMove(step->move(), current);
        else current = FindTagForTagSearch(step->search(), current);
    }
    return current;
}

HTMLTag* HTMLTagLocator::FindTagForTagMove(const XMLTagMove* move, HTMLTag* from)
{
    // Only the exact value "In" goes down to the children; any other value moves among the
    // siblings.
    const bool intoChildren = move->attribute(u"move") == u"In";
    const String name = move->attribute(u"name");
    const unsigned index = moveIndex(move);
    if (intoChildren) {
        HTMLTag* found = HTMLParser::FindIndexedSubTag(from, name, index);
        if (!found)
            throw HTMLException(String(u"HTMLTagLocator::operator() - FindIndexedSubTag failed for ") + name +
                                u" from " + from->name);
        return found;
    }
    HTMLTag* found = HTMLParser::FindIndexedSiblingTag(from, name, index);
    if (!found)
        throw HTMLException(String(u"HTMLTagLocator::operator() - FindIndexedSiblingTag failed for ") + name +
                            u" from " + from->name);
    return found;
}

HTMLTag* HTMLTagLocator::FindTagForTagSearch(const XMLTagSearch* search, HTMLTag* from)
{
    const String tagname = search->attribute(u"tagname");
    String val;
    String attr;
    String attrVal;
    // val comes first: when it is present, attr and attrVal are not read even if the step has
    // them.
    if (search->hasAttribute(u"val")) {
        val = search->attribute(u"val");
    } else {
        attr = search->attribute(u"attr");
        if (search->hasAttribute(u"attrVal")) attrVal = search->attribute(u"attrVal");
    }
    HTMLTag* found = SearchTag(from, tagname, val, attr, attrVal);
    if (!found)
        throw HTMLException(String(u"HTMLTagLocator::FindTagForTagSearch - failed to find ") + tagname +
                            u", w/attr" + attr + u" from " + from->name);
    return found;
}

// Recursion is bounded: the parser refuses pages nested deeper than a thousand.
HTMLTag* HTMLTagLocator::SearchTag(HTMLTag* tag, const String& tagname, const String& val, const String& attr,
                                   const String& attrVal)
{
    // The starting tag is tested too, so repeating a search from the tag it has just found returns
    // that same tag and does not move on to the next match.
    if (tag->name == tagname) {
        // The whole text must be equal, not just contain val. An empty val never matches by text.
        if (!val.empty() && tag->text == val) return tag;
        if (tag->hasAttr(attr) && (attrVal.empty() || tag->attrVal(attr) == attrVal)) return tag;
    }
    if (!tag->subTags) return nullptr;
    for (const std::unique_ptr<HTMLTag>& child : *tag->subTags)
        if (HTMLTag* found = SearchTag(child.get(), tagname, val, attr, attrVal)) return found;
    return nullptr;
}

void HTMLTagLocator::fillTagMovesFor(HTMLTag* target, HTMLTag* root)
{
    if (!target || !m_writableLocator)
        throw HTMLException(String(u"HTMLTagLocator::fillTagMovesFor(): bad param"));
    // Prepared bottom up, then written top down, so a failure adds nothing.
    std::vector<std::pair<String, unsigned>> steps;
    // The root gets no step of its own, because the path is followed from there. When target is
    // the root the loop does not run and nothing is added.
    for (const HTMLTag* current = target; current->parent && current != root; current = current->parent) {
        unsigned position = 0;
        if (!positionAmongNamesakes(current, position))
            throw HTMLException(String(u"HTMLTagLocator::fillTagMovesFor(): ") + u"Couldn't find node " +
                                current->name + u" from parent " + current->parent->name);
        steps.emplace_back(current->name, position);
    }
    // The steps were gathered from the target upwards, so they are read backwards. With root body
    // and target tr in body, table, tr, they were stored as tr, table and are written as table,
    // tr.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        auto* move = static_cast<XMLTagMove*>(XMLTagMove::create());
        move->setAttribute(u"move", u"In");
        move->setName(step->first);
        move->setIndex(String::fromLong(long(step->second)));
        // Each move gets a tag find of its own, since operator() takes a single move or search
        // from each one.
        m_writableLocator->addTagFind()->addSubElement(move, u"TagMove");
    }
}

} // namespace Korvel
