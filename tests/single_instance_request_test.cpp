// What a later player sends the running one: a raise, or a story to open, read as it
// arrives; anything else is dropped whole.
#include <gtest/gtest.h>

#include <string>

#include "platform/single_instance.h"

namespace {

std::string Read(const std::string& bytes, int expected, std::string* why = nullptr)
{
    std::string story = "untouched", reason;
    EXPECT_EQ(ReadInstanceRequest(bytes, &story, &reason), expected) << '"' << bytes << '"';
    if (expected == RequestMalformed) EXPECT_FALSE(reason.empty()) << bytes;
    if (why) *why = reason;
    return story;
}

// Every request the sender makes comes out as it went in, and each of its shorter
// beginnings asks for more rather than being taken or dropped.
TEST(InstanceRequest, WhatIsSentIsReadBackAndItsBeginningsWait)
{
    const std::string stories[] = {
        "",                                   // raise only
        "/home/reader/stories/demo",
        "/a",
        "/with space/and\nnewline/story.tvs",
        "/\xe7\x89\xa9\xe8\xaa\x9e/story.tvc", // UTF-8 names
        "/" + std::string(MaxHandedPathBytes - 1, 'x'),
    };
    for (const std::string& story : stories) {
        std::string bytes = InstanceRequestBytes(story);
        EXPECT_EQ(Read(bytes, RequestComplete), story);
        for (size_t n = 1; n < bytes.size(); n++) Read(bytes.substr(0, n), RequestWaiting);
    }
    EXPECT_EQ(InstanceRequestBytes(""), "raise\n") << "what older players send and understand";
}

TEST(InstanceRequest, MalformedOrOversizeRequestsAreDropped)
{
    const std::string tooLong = "/" + std::string(MaxHandedPathBytes, 'x');
    const std::string cases[] = {
        "hello\n",
        "raise\nraise\n",                          // one request a connection
        "open \n/a",
        "open x\n/a",
        "open -2\n/a",
        "open 02\n/a",
        "open 2 \n/a",
        "open 1\nx",                               // not absolute
        "open 3\nab/",
        "open 6\n" + std::string("/a\0b/c", 6), // a NUL
        "open 2\n/ab",                             // more than it said
        "open 99999",                              // too long, known before the line ends
        "open " + std::to_string(tooLong.size()) + "\n" + tooLong,
        "OPEN 2\n/a",
    };
    for (const std::string& bytes : cases) EXPECT_EQ(Read(bytes, RequestMalformed), "untouched") << bytes;
    std::string why;
    Read("open 1\nx", RequestMalformed, &why);
    EXPECT_NE(why.find("absolute"), std::string::npos) << why;
}

} // namespace
