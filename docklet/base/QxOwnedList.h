#pragma once
// The ownership pattern of every collection in the docklet: a child is constructed with
// its owner and appends itself; destroying a child removes it from its owner; clearing or
// destroying the owner destroys its children, first one first.
#include "QxError.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <deque>

template <class Child>
class TQxOwnedList {
public:
    TQxOwnedList() = default;
    TQxOwnedList(const TQxOwnedList&) = delete;
    TQxOwnedList& operator=(const TQxOwnedList&) = delete;
    ~TQxOwnedList() { Clear(); }

    int Count() const { return items_ ? static_cast<int>(items_->size()) : 0; }

    Child* At(int index) const {
        if (index < 0 || index >= Count()) throw EQxListIndexError(index);
        return (*items_)[static_cast<size_t>(index)];
    }

    int IndexOf(const Child* child) const {
        if (!items_) return -1;
        auto it = std::find(items_->begin(), items_->end(), child);
        return it == items_->end() ? -1 : static_cast<int>(it - items_->begin());
    }

    // Destroys the first child until none is left; each child leaves the list itself.
    void Clear() {
        while (Count() > 0) delete (*items_)[0];
    }

    // Called by a child's constructor and destructor only.
    // Either the child is in the list or, when this raises, the list is as it was: a child
    // whose constructor fails is freed by its new-expression and must not stay listed.
    void Adopt(Child* child) {
        if (items_) {
            items_->push_back(child);
            return;
        }
        auto items = std::make_unique<std::deque<Child*>>();
        items->push_back(child);
        items_ = std::move(items);
    }
    void Orphan(Child* child) {
        int index = IndexOf(child);
        if (index < 0) return;
        items_->erase(items_->begin() + index);
        if (items_->empty()) items_.reset();
    }

    void Exchange(int a, int b) { std::swap((*items_)[static_cast<size_t>(a)], (*items_)[static_cast<size_t>(b)]); }

    template <class Pred>
    void DestroyWhere(Pred pred) {
        for (int i = Count() - 1; i >= 0; --i)
            if (pred((*items_)[static_cast<size_t>(i)])) delete (*items_)[static_cast<size_t>(i)];
    }

private:
    // Created with the first child and discarded with the last, so an empty owner holds none.
    // A deque, because clearing takes children from the front.
    std::unique_ptr<std::deque<Child*>> items_;
};

// An owned list whose children carry a fixed Name() that is unique in the list (every path
// that makes a child looks for its name first): finding a child by name stays quick however
// many there are, so a large or hostile file cannot make reading it quadratic.
template <class Child>
class TQxNamedOwnedList : public TQxOwnedList<Child> {
public:
    ~TQxNamedOwnedList() { this->Clear(); }

    Child* Find(const std::wstring& name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second;
    }

    // All or nothing, as the base's: the name first, then the list, undoing the name when
    // the list cannot take the child.
    void Adopt(Child* child) {
        auto [entry, added] = byName_.emplace(child->Name(), child);
        try {
            TQxOwnedList<Child>::Adopt(child);
        } catch (...) {
            if (added) byName_.erase(entry);
            throw;
        }
    }
    void Orphan(Child* child) {
        TQxOwnedList<Child>::Orphan(child);
        auto it = byName_.find(child->Name());
        if (it != byName_.end() && it->second == child) byName_.erase(it);
    }

private:
    std::unordered_map<std::wstring, Child*> byName_;
};
