#pragma once

#include <QString>
#include <optional>

// Where requests learn the id of the user interaction that caused them, for the
// "x-marlowfin-interaction" header. The analytics front end installs itself here; until one is
// installed there is never a current interaction.
class InteractionIdSource {
public:
    virtual ~InteractionIdSource() = default;
    virtual std::optional<QString> currentInteractionId() const = 0;

    // The installed source, or null. Not owned.
    static InteractionIdSource *installed();
    static void install(InteractionIdSource *source);
};
