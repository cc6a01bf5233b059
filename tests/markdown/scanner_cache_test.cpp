/*
 * Checks that ScannerCache ties its entries to one Scanner object, not to the scanner's text.
 * Asking for another scanner resets the entries. A SetAside guard keeps the outer scanner's
 * entries while a nested scanner is used, and restores them when the guard is destroyed.
 */
#include "markdown/scanner_cache.h"

#include <gtest/gtest.h>

namespace quippa::markdown {
namespace {

struct Entries {
    int reads = 0;
};

TEST(ScannerCacheTest, KeepsEntriesForOneScannerAndStartsAfreshForAnother) {
    ScannerCache<Entries> cache;
    Scanner first(u"a");
    Scanner second(u"a");
    cache.of(first).reads = 1;
    EXPECT_EQ(cache.of(first).reads, 1);
    EXPECT_EQ(cache.of(second).reads, 0);  // the same text, but another scanner
    EXPECT_EQ(cache.of(first).reads, 0);   // turning to another scanner dropped them
}

TEST(ScannerCacheTest, SetsTheOuterEntriesAsideWhileANestedScannerIsRead) {
    ScannerCache<Entries> cache;
    Scanner outer(u"outer");
    cache.of(outer).reads = 1;
    {
        const ScannerCache<Entries>::SetAside aside(cache);
        Scanner nested(u"nested");
        cache.of(nested).reads = 2;
        EXPECT_EQ(cache.of(nested).reads, 2);
    }
    EXPECT_EQ(cache.of(outer).reads, 1);
}

}  // namespace
}  // namespace quippa::markdown
