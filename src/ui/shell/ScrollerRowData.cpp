/*
 * Keeps a row's listeners in a shared block made on first use, by Add or Weak. Remove takes a weak
 * pointer to that block, so a late call after the row is gone simply returns.
 */
#include "ui/shell/ScrollerRowData.h"

#include <algorithm>

SelectionChangedEvent::Token SelectionChangedEvent::Add(CellSelectionChangedDelegate handler) {
    if (!listeners_) listeners_ = std::make_shared<Listeners>();
    // Raised before use, so the first token is 1 and 0 never names a listener.
    const Token token = ++listeners_->next;
    listeners_->list.emplace_back(token, std::move(handler));
    return token;
}

std::weak_ptr<SelectionChangedEvent::Listeners> SelectionChangedEvent::Weak() {
    if (!listeners_) listeners_ = std::make_shared<Listeners>();
    return listeners_;
}

void SelectionChangedEvent::Remove(const std::weak_ptr<Listeners>& listeners, Token token) {
    auto l = listeners.lock();
    if (!l) return;
    std::erase_if(l->list, [token](const auto& entry) { return entry.first == token; });
}

void SelectionChangedEvent::Invoke(bool value) const {
    if (!listeners_) return;
    // A copy: a handler may rebind its cell and so change the list.
    auto calls = listeners_->list;
    for (auto& [token, handler] : calls) handler(value);
}
