// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "online/RequestBodies.h"

#include <vector>

using namespace vexil;

namespace {

struct BodyCase {
    const char *name;
    QByteArray value; // Windows-1251, as the records hold it
    const char *formList;
    const char *plainText;
};

const std::vector<BodyCase> &BodyCases()
{
    static const std::vector<BodyCase> cases = {
        {"unreserved characters stay", "Az09*-._", "k=Az09*-._", "k=Az09*-._"},
        {"a space is a plus in the form list only", "a b", "k=a+b", "k=a b"},
        {"the four separators", "%&=+", "k=%25%26%3D%2B", "k=%25%26%3D%2B"},
        {"other punctuation", "@#~$/", "k=%40%23%7E%24%2F", "k=@#~$/"},
        // "Иван": UTF-8 bytes in the form list, the Windows-1251 bytes themselves in the plain text.
        {"Cyrillic", QByteArray("\xC8\xE2\xE0\xED"), "k=%D0%98%D0%B2%D0%B0%D0%BD", "k=\xC8\xE2\xE0\xED"},
    };
    return cases;
}

} // namespace

TEST(RequestBodies, EachFormEncodesAValueAsTheClubScriptsDecodeIt)
{
    for (const BodyCase &c : BodyCases()) {
        EXPECT_EQ(FormListBody({{"k", c.value}}), QByteArray(c.formList)) << c.name;
        EXPECT_EQ(PlainTextBody({{"k", c.value}}), QByteArray(c.plainText)) << c.name;
    }
}

TEST(RequestBodies, FieldsAreJoinedWithAmpersandsInTheGivenOrder)
{
    const RequestFields fields{{"nick", "Ann"}, IntField("label0", 0), {"pw", ""}};
    EXPECT_EQ(FormListBody(fields), "nick=Ann&label0=0&pw=");
    EXPECT_EQ(PlainTextBody(fields), "nick=Ann&label0=0&pw=");
    EXPECT_EQ(FormListBody({}), "");
}
