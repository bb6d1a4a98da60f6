// Two game processes on this machine open a session through the connection wizard, over
// TCP/IP on loopback, and chat (each one is tests/net/peer/WizardPeer.cpp).

#include "PeerProcess.h"

#include "platform/session/SessionProbe.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using net_test::TPeer;

TEST(TwoProcesses, OpenASessionThroughTheWizardAndChat) {
    const std::string port = std::to_string(session_test::FreePorts(5));
    TPeer creator({NET_WIZARD_PEER, "create", port, "Alpha"});
    TPeer joiner({NET_WIZARD_PEER, "join", port, "Beta"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    ASSERT_TRUE(joiner.Finish(deadline));
    ASSERT_TRUE(creator.Finish(deadline));
    for (TPeer* p : {&creator, &joiner}) {
        EXPECT_EQ(p->Status(), 0) << p->Output;
        EXPECT_NE(p->Output.find("<Alpha> hello from Alpha\n"), std::string::npos) << p->Output;
        EXPECT_NE(p->Output.find("<Beta> hello from Beta\n"), std::string::npos) << p->Output;
    }
}

} // namespace
