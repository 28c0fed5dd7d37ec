#pragma once

#include <functional>
#include <string>

#include <sys/types.h>

namespace Korvel::Test {

// A user of this machine other than root and other than the one the tests
// run as, for trials of permissions: root passes over every mode, so what a
// mode forbids shows only to another user.
constexpr uid_t otherUser = 65534;

// What a call answered in a child process of the test's, or why it did not
// answer: the child may give up what the test keeps (its identity, some
// system calls) and nothing of it reaches the test but the text. Checks stay
// in the test; the child only answers.
struct ChildAnswer
{
    bool answered = false;
    std::string text; // what the call answered; else what it threw, or how the child ended
};

// The call runs after the preparation, which returns false when the child
// could not give up what it was to; a call that throws answers nothing.
ChildAnswer answerInChild(const std::function<bool()>& prepare, const std::function<std::string()>& call);
// As the user, with the group and no other: root's powers over modes go with
// its identity.
ChildAnswer answerAsUser(uid_t user, gid_t group, const std::function<std::string()>& call);
// As the other user and its own group.
ChildAnswer answerAsOtherUser(const std::function<std::string()>& call);

} // namespace Korvel::Test
