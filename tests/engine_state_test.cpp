// Start values of the engine state and the shared field arithmetic.
#include <gtest/gtest.h>

#include "state/engine_state.h"
#include "state/fields.h"

TEST(EngineState, StartValues)
{
    InitEngineState();
    EXPECT_EQ(es.rotationPivot, 480);
    EXPECT_EQ(es.fontHeight, 12);
    EXPECT_EQ(es.commandBarShown, 1);
    EXPECT_EQ(es.dimLow.r, 128);
    EXPECT_EQ(es.dimHigh.g, 255);
    EXPECT_EQ(es.lookBackTextColour.b, 255);
    EXPECT_EQ(es.greyDimMap[0], 2);
    EXPECT_EQ(es.greyDimMap[3], 3);
    EXPECT_EQ(es.greyLookBackText, 3);
    EXPECT_EQ(es.greyPageBackground, 3);
    EXPECT_EQ(es.greyLookBackBackground, 0);
    EXPECT_EQ(es.script, nullptr);
    EXPECT_EQ(es.historyLength, 0);
}

TEST(Fields, HexDigitLevel)
{
    struct Case { char16_t c; int level; } cases[] = {
        {u'0', 0}, {u'9', 153}, {u'A', 170}, {u'f', 255}, {u'F', 255}, {u'g', 0}, {u' ', 0}, {u'\0', 0}};
    for (auto c : cases) EXPECT_EQ(HexDigitLevel(c.c), c.level) << static_cast<int>(c.c);
}

TEST(Fields, FixedPositionNumbersReadTheTerminatorPastTheEnd)
{
    const char16_t line[] = u"%d010,020";
    int length = 9;
    EXPECT_EQ(FieldNumber(line, length, 2, 3), 10);
    EXPECT_EQ(FieldNumber(line, length, 6, 3), 20);
    // Past the end every digit is the terminator: 0 - 48 each.
    EXPECT_EQ(FieldDigit(line, length, 9), -48);
    EXPECT_EQ(FieldDigit(line, length, 500), -48);
    // Unchecked digits: ':' counts as 10.
    EXPECT_EQ(FieldNumber(u"1:", 2, 0, 2), 20);
    // Characters far from digits wrap as 32-bit arithmetic would, with no overflow.
    const char16_t wide[] = u"\x3000\x3000\x3000\x3000\x3000\x3000\x3000\x3000";
    uint32_t expected = 0;
    for (int i = 0; i < 8; ++i) expected = expected * 10u + (0x3000u - 48u);
    EXPECT_EQ(FieldNumber(wide, 8, 0, 8), static_cast<int>(expected));
}
