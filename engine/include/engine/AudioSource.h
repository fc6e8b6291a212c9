#pragma once
// A sound emitter. play() starts `clip` (looping if `loop`), playOneShot() layers a clip over
// whatever plays. The front end mixes what is playing, with `volume` and `mute` read live.
// Commands queue here until the front end takes them; untaken, only the newest 64 are kept.

#include <vector>

#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace engine {

struct AudioCommand {
    enum Kind { Play, Stop, OneShot } kind;
    AudioClipRef clip;
    float volumeScale = 1;
    bool loop = false;
};

class AudioSource : public Component {
public:
    AudioClipRef clip;
    bool loop = false;
    float volume = 1;
    bool mute = false;
    bool playOnStart = false;

    void play();
    void stop();
    void playOneShot(AudioClipRef oneShot, float volumeScale = 1);
    // True from play() until stop() or, for a clip that does not loop, until its length has
    // passed in game time.
    bool isPlaying() const;
    int playCount() const { return playCount_; }
    int oneShotCount() const { return oneShotCount_; }

    // Front end: takes the commands queued since the last call.
    std::vector<AudioCommand> takeCommands();

protected:
    void onStart() override {
        if (playOnStart) play();
    }
    void onDisable() override { stop(); }

private:
    // Keeps at most the newest 64 commands.
    void queue(AudioCommand command);

    std::vector<AudioCommand> commands_;
    bool playing_ = false;
    float startedAt_ = 0;
    int playCount_ = 0;
    int oneShotCount_ = 0;
};

}  // namespace engine
