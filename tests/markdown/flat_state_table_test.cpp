#include "markdown/flat_state_table.h"

#include <gtest/gtest.h>

#include <set>

namespace quippa::markdown {
namespace {

// Keys 1..N; key 0 marks an empty slot. The hash sends every key to one of
// four home slots, so probe runs are long and wrap around the table's end.
struct CrowdedHash {
    std::size_t operator()(std::uint32_t key) const { return (key % 4) * 17 + 60; }
};
using Table = FlatStateTable<std::uint32_t, std::uint32_t, CrowdedHash>;

TEST(FlatStateTableTest, ErasingKeepsEveryOtherKeyReachable) {
    // Erase orders that leave holes at the start, middle and end of probe runs.
    for (const std::uint32_t stride : {1u, 2u, 3u, 7u}) {
        Table table;
        std::set<std::uint32_t> present;
        for (std::uint32_t key = 1; key <= 40; ++key) {
            table.assign(key, key * 10);
            present.insert(key);
        }
        for (std::uint32_t key = stride; key <= 40; key += stride) {
            table.erase(key);
            present.erase(key);
            for (std::uint32_t probe = 1; probe <= 40; ++probe) {
                const std::uint32_t* value = table.find(probe);
                if (present.count(probe)) {
                    ASSERT_NE(value, nullptr) << "stride " << stride << " key " << probe;
                    EXPECT_EQ(*value, probe * 10);
                } else {
                    EXPECT_EQ(value, nullptr) << "stride " << stride << " key " << probe;
                }
            }
        }
        table.erase(1000);  // absent: nothing changes
        EXPECT_EQ(table.empty(), present.empty());
        for (std::uint32_t key = stride; key <= 40; key += stride) table.insertIfAbsent(key, 1);
        for (std::uint32_t key = 1; key <= 40; ++key)
            EXPECT_EQ(*table.find(key), present.count(key) ? key * 10 : 1u);
    }
}

}  // namespace
}  // namespace quippa::markdown
