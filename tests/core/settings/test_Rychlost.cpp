#include "core/settings/Rychlost.h"

#include <gtest/gtest.h>

TEST(Rychlost, ReadOutAtTheDocumentedDotLengths)
{
    struct Case
    {
        int delkaTecky;
        int znaku;
    };
    // Range ends, round values, and the two exact halves where the float error of 0.01 decides.
    for (const Case c : {Case{10, 300}, Case{50, 100}, Case{100, 55}, Case{700, 8}, Case{86, 62}, Case{470, 13}}) {
        EXPECT_EQ(ZnakuZaMinutu(c.delkaTecky), c.znaku) << "d = " << c.delkaTecky;
    }
}

TEST(Rychlost, FallsMonotonicallyOverTheWholeRange)
{
    for (int d = 11; d <= 700; ++d) {
        EXPECT_LE(ZnakuZaMinutu(d), ZnakuZaMinutu(d - 1)) << "d = " << d;
    }
}
