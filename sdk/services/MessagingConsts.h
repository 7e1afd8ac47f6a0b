#pragma once
// Names shared with the publisher's push messages.

namespace Ostrel::Fire {

struct MessagingConsts {
    /// Data key whose value says whether remote configuration is current.
    static constexpr const char* CONFIG_STATE = "CONFIG_STATE";

    struct ConfigState {
        /// The value of CONFIG_STATE that asks for new remote configuration (case-sensitive).
        static constexpr const char* STALE = "STALE";
    };

    struct Topics {
        /// Topic through which new remote configuration is announced.
        static constexpr const char* RemoteConfigPush = "PUSH_RC";
    };
};

}  // namespace Ostrel::Fire
