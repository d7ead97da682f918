#pragma once
// The help texts: one per topic, in table-of-contents order, and the topic shown last (kept for
// the whole run, so a reopened help window returns to it).

#include <string>
#include <vector>

struct HelpTopic {
    std::string title;
    std::string screenshot;  // sprite resource; empty: no screenshot
    std::string text;
};

class HelpTopics {
  public:
    static const std::vector<HelpTopic>& Topics();
    static std::vector<std::string> Titles();
    // The topic of that title, or none.
    static const HelpTopic* Find(const std::string& title);
    static inline std::string CurrentText;
    static inline std::string CurrentTopic = "Tonelume";
};
