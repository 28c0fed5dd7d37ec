#pragma once

// The texts of a tree's items, in the forms the tests compare: an item's
// labels from the top joined by slashes, and the labels of an item's children.
#include <fx.h>

#include <string>
#include <vector>

namespace Korvel::Test {

inline std::string treePathOf(const FX::FXTreeItem* item)
{
    std::string path;
    for (; item; item = item->getParent()) path = item->getText().text() + (path.empty() ? "" : "/" + path);
    return path;
}

inline std::vector<std::string> childLabels(const FX::FXTreeItem* parent)
{
    std::vector<std::string> texts;
    for (FX::FXTreeItem* item = parent->getFirst(); item; item = item->getNext())
        texts.push_back(item->getText().text());
    return texts;
}

} // namespace Korvel::Test
