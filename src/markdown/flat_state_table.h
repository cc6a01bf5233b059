#pragma once

#include <cstdint>
#include <vector>

namespace quippa::markdown {

// An open-addressing hash table for the parser's remembered states. The span
// parser can remember thousands of states per line; node-based maps spend
// most of their time missing the cache on such tables, this one probes
// neighbouring slots of one array. A default-made key marks an empty slot, so
// it must never be stored.
template <typename Key, typename Value, typename Hash>
class FlatStateTable {
public:
    bool empty() const { return m_size == 0; }

    const Value* find(const Key& key) const {
        if (m_slots.empty()) return nullptr;
        for (std::size_t i = slotFor(key);; i = (i + 1) & mask()) {
            const Slot& slot = m_slots[i];
            if (slot.key == Key{}) return nullptr;
            if (slot.key == key) return &slot.value;
        }
    }
    bool contains(const Key& key) const { return find(key) != nullptr; }

    // Adds the key with the value unless it is there already.
    void insertIfAbsent(const Key& key, const Value& value) { place(key, value, false); }
    // Adds the key, or replaces its value.
    void assign(const Key& key, const Value& value) { place(key, value, true); }

    void erase(const Key& key) {
        if (m_slots.empty()) return;
        std::size_t hole = slotFor(key);
        for (;; hole = (hole + 1) & mask()) {
            if (m_slots[hole].key == Key{}) return;
            if (m_slots[hole].key == key) break;
        }
        // Moves later entries of the probe run back into the hole, so that no
        // lookup stops early at it.
        for (std::size_t i = (hole + 1) & mask(); m_slots[i].key != Key{}; i = (i + 1) & mask()) {
            const std::size_t home = slotFor(m_slots[i].key);
            const bool homeAfterHole = ((i - home) & mask()) < ((i - hole) & mask());
            if (homeAfterHole) continue;
            m_slots[hole] = m_slots[i];
            hole = i;
        }
        m_slots[hole] = Slot{};
        --m_size;
    }

private:
    struct Slot {
        Key key{};
        [[no_unique_address]] Value value{};
    };

    std::size_t mask() const { return m_slots.size() - 1; }
    std::size_t slotFor(const Key& key) const { return Hash{}(key)&mask(); }

    void place(const Key& key, const Value& value, bool replace) {
        if ((m_size + 1) * 4 > m_slots.size() * 3) grow();
        for (std::size_t i = slotFor(key);; i = (i + 1) & mask()) {
            Slot& slot = m_slots[i];
            if (slot.key == Key{}) {
                slot = {key, value};
                ++m_size;
                return;
            }
            if (slot.key == key) {
                if (replace) slot.value = value;
                return;
            }
        }
    }

    void grow() {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        m_size = 0;
        for (const Slot& slot : old)
            if (slot.key != Key{}) place(slot.key, slot.value, true);
    }

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
};

}  // namespace quippa::markdown
