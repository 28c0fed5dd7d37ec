/*
 * Runs a call in a forked child and carries its text back to the parent over a pipe. The child
 * prepares itself, makes the call, writes the result or the exception's message, and exits with a
 * status. The parent drains the pipe, reaps the child and judges the answer by that status.
 * Changing user is just one such preparation.
 */
#include "support/ChildProcess.h"

#include "foundation/Exception.h"

#include <exception>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Korvel::Test {

namespace {

void writeAll(int descriptor, const std::string& text)
{
    for (size_t at = 0; at < text.size();) {
        const ssize_t written = ::write(descriptor, text.data() + at, text.size() - at);
        if (written <= 0) ::_exit(4);
        at += size_t(written);
    }
}

std::string readAll(int descriptor)
{
    std::string text;
    char buffer[4096];
    // The end of the text shows only once every write end is closed, so the parent must close its
    // own copy before reading.
    for (ssize_t count; (count = ::read(descriptor, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(count));
    return text;
}

// Never returns: the child ends without running the test's destructors,
// which would take away the test's folders.
[[noreturn]] void answerAndEnd(int channel, const std::function<bool()>& prepare,
                               const std::function<std::string()>& call)
{
    if (!prepare()) {
        writeAll(channel, "the child could not give up what it was to");
        ::_exit(3);
    }
    std::string text;
    int status = 0;
    try {
        text = call();
    } catch (const Exception& e) {
        text = e.describe().toUTF8();
        status = 1;
    } catch (const std::exception& e) {
        text = e.what();
        status = 1;
    }
    writeAll(channel, text);
    ::_exit(status);
}

} // namespace

ChildAnswer answerInChild(const std::function<bool()>& prepare, const std::function<std::string()>& call)
{
    ChildAnswer answer;
    int channel[2];
    if (::pipe(channel) != 0) {
        answer.text = "no pipe to the child";
        return answer;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        answerAndEnd(channel[1], prepare, call);
    }
    ::close(channel[1]);
    // Read before waiting: a child whose text overfills the pipe blocks in write until it is
    // drained, and would never exit.
    answer.text = readAll(channel[0]);
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        answer.text = "no child";
        return answer;
    }
    answer.answered = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // The number is the raw wait status, not the exit code: a call that threw exits with 1 and
    // shows as 256.
    if (!answer.answered) answer.text = "the child ended with status " + std::to_string(status) + ": " + answer.text;
    return answer;
}

ChildAnswer answerAsUser(uid_t user, gid_t group, const std::function<std::string()>& call)
{
    const auto becomeTheUser = [user, group] {
        // The user goes last, as giving up root first would forbid changing the groups.
        return ::setgroups(0, nullptr) == 0 && ::setgid(group) == 0 && ::setuid(user) == 0;
    };
    return answerInChild(becomeTheUser, call);
}

ChildAnswer answerAsOtherUser(const std::function<std::string()>& call)
{
    return answerAsUser(otherUser, otherUser, call);
}

} // namespace Korvel::Test
