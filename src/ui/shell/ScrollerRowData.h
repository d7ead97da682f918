#pragma once

#include <string>

// One row of a list view: its main text and its second text.
struct ScrollerRowData {
    std::string Name;
    std::string SecondaryText;
};
