/*
 * Plays sound events through SDL_mixer on a fixed set of channels. The constructor opens the
 * device or falls back to the silent driver; if both fail, later calls do no sound work. Handle
 * loads a clip through a cache, starts it on a channel and records which player holds that
 * channel, so a later Stop or Play finds it. A finished clip leaves its record behind until the
 * channel is reused.
 */
#include "platform/backends/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/core/asset.h"

namespace tq {

namespace {

constexpr int kChannels = 32;

// ALSA prints a screenful to stderr when a machine has no sound card; the one line we
// write says the same. Quiet stderr while the device opens.
class QuietStderr {
public:
#if defined(__unix__)
    // Keeps a copy of stderr and points descriptor 2 at /dev/null; the destructor puts the copy
    // back. If the copy fails, nothing is redirected, as there would be no way back.
    QuietStderr() : saved(dup(2)) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0 && saved >= 0) dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved < 0) return;
        dup2(saved, 2);
        close(saved);
    }

private:
    int saved;
#endif
};

bool OpenDevice(std::string& error) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // A buffer of 1024 sample frames at 44100 Hz lasts about 23 ms.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        // The subsystem is shut again so that a second attempt starts afresh and reads the driver
        // variable anew.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// Clamps to 0..1 and scales to the mixer's range of 0 to 128: 0.5 gives 64, and 1.7 gives 128.
int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

} // namespace

SdlAudio::SdlAudio(std::filesystem::path contentRoot, std::function<void(const std::string&)> reportFn,
                   std::filesystem::path generatedRoot)
    : root(std::move(contentRoot)), generated(std::move(generatedRoot)), report(std::move(reportFn)) {
    std::string error;
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    silent = driver && std::string(driver) == "dummy";
    open = OpenDevice(error);
    if (!open && !silent) {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string second;
        open = OpenDevice(second);
        silent = open;
        if (open && report) report("no sound device (" + error + "); sound goes to the silent driver");
    }
    if (!open) {
        if (report) report("sound is off: " + error);
        return;
    }
    Mix_AllocateChannels(kChannels);
}

SdlAudio::~SdlAudio() {
    if (!open) return;
    // Channels are halted before their chunks are freed, and chunks are freed while the mixer is
    // still open.
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::ChunkFor(const std::string& path) {
    auto it = chunks.find(path);
    if (it != chunks.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (std::filesystem::path file = LocateContentFile(root, generated, path); !file.empty()) {
        chunk = Mix_LoadWAV(file.string().c_str());
        if (!chunk && report) report("sound '" + path + "' cannot be played: " + Mix_GetError());
    }
    // Failures are cached as null too, so a bad file is tried and reported once, not at each play.
    chunks.emplace(path, chunk);
    return chunk;
}

void SdlAudio::Handle(const SoundEvent& event) {
    if (!open) return;
    auto own = channelOf.find(event.player);
    if (event.action == SoundAction::Stop) {
        if (own != channelOf.end()) {
            Mix_HaltChannel(own->second);
            channelOf.erase(own);
        }
        return;
    }
    Mix_Chunk* chunk = ChunkFor(event.clip);
    if (!chunk) return;
    int channel = -1;
    // A player that plays again reuses its own channel, cutting its former clip. One-shots keep
    // -1, which asks the mixer for a free channel.
    if (event.action == SoundAction::Play && own != channelOf.end()) {
        channel = own->second;
        Mix_HaltChannel(channel);
    }
    // The last argument counts repeats: -1 loops without end, 0 plays once.
    channel = Mix_PlayChannel(channel, chunk, event.action == SoundAction::Play && event.loop ? -1 : 0);
    if (channel < 0) {
        // Every channel is busy: more than enough sounds are playing already.
        return;
    }
    Mix_Volume(channel, ToMixVolume(event.volume));
    // A sound started during a pause is held as well, and SetPaused(false) resumes it with the
    // rest.
    if (paused) Mix_Pause(channel);
    // Whoever held this channel before has lost it.
    for (auto it = channelOf.begin(); it != channelOf.end();)
        it = it->second == channel ? channelOf.erase(it) : std::next(it);
    if (event.action == SoundAction::Play) channelOf[event.player] = channel;
}

// Mix_Playing counts paused channels as playing.
int SdlAudio::PlayingChannels() const { return open ? Mix_Playing(-1) : 0; }

void SdlAudio::SetListenerVolume(float volume) {
    // listener starts at -1, so a first volume of 0 still differs and reaches the mixer.
    if (!open || volume == listener) return;
    listener = volume;
    Mix_MasterVolume(ToMixVolume(volume));
}

void SdlAudio::SetPaused(bool nowPaused) {
    paused = nowPaused;
    if (!open) return;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

} // namespace tq
