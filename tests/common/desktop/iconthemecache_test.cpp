/*
 * Tests the icon theme cache reader: the name hash, lookups that follow a hash chain to an icon's
 * image entries, and the refusal of damaged files. The test helpers writeIconCache and
 * cachedThemeCache build the cache bytes, and open gives a value that tests false when it refuses
 * them.
 */
#include "common/desktop/iconthemecache.h"

#include "testicontheme.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using test::CacheIcon;
using test::writeIconCache;

TEST(IconThemeCacheHash, TakesCharsAsSigned)
{
    EXPECT_EQ(iconThemeCacheHash(""), 0u);
    EXPECT_EQ(iconThemeCacheHash("a"), 97u);
    EXPECT_EQ(iconThemeCacheHash("ab"), 97u * 31u + 98u);
    // A byte above 0x7F is widened as a signed char, so 0xE9 counts as -23 and wraps to 0xFFFFFFE9
    // in 32 bits. The lines above show the h*31+c step, for example "ab" is 97*31+98 = 3105.
    EXPECT_EQ(iconThemeCacheHash("\xe9"), 0xFFFFFFE9u);
    EXPECT_EQ(iconThemeCacheHash("a\xe9"), 97u * 31u + 0xFFFFFFE9u);
}

TEST(IconThemeCacheFileTest, FollowsChainsToTheIconsImages)
{
    // One bucket: all icons in one chain.
    const QList<QByteArray> directories{"16x16/apps", "32x32/apps", "scalable/apps"};
    const auto file = writeIconCache(
        directories,
        {CacheIcon{"first", {{0, IconThemeCacheFile::Png}}},
         CacheIcon{"second",
                   {{1, IconThemeCacheFile::Png | IconThemeCacheFile::Svg}, {2, IconThemeCacheFile::Svg}}},
         CacheIcon{"third", {}}},
        1);
    const auto cache = IconThemeCacheFile::open(file.bytes);
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->directories(),
              (std::vector<QByteArrayView>{"16x16/apps", "32x32/apps", "scalable/apps"}));
    // "second" sits after "first" in the single chain, so finding it needs a step along the chain
    // and a name comparison.
    const auto images = cache->images("second");
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].directory, "32x32/apps");
    EXPECT_EQ(images[0].formats, IconThemeCacheFile::Png | IconThemeCacheFile::Svg);
    // Index 2 points to "scalable/apps" in the directory list above.
    EXPECT_EQ(images[1].directoryIndex, 2u);
    EXPECT_TRUE(cache->images("third").empty());
    EXPECT_TRUE(cache->images("fourth").empty());
    EXPECT_TRUE(cache->images("").empty());
}

class DamagedCacheFile : public testing::TestWithParam<test::CacheDamage> {};

TEST_P(DamagedCacheFile, IsRefused)
{
    test::IconCacheFile file = test::cachedThemeCache();
    // The undamaged bytes are opened first, so a refusal afterwards can come only from the damage.
    ASSERT_TRUE(IconThemeCacheFile::open(file.bytes));
    GetParam().apply(file);
    EXPECT_FALSE(IconThemeCacheFile::open(file.bytes));
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedCacheFile, testing::ValuesIn(test::cacheDamages),
                         [](const testing::TestParamInfo<test::CacheDamage> &info) {
                             return std::string(info.param.what);
                         });

} // namespace
} // namespace tavrin
