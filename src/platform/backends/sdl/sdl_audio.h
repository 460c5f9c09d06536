#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/audio/audio_output.h"

struct Mix_Chunk;

namespace tq {

// Sound through SDL_mixer. Each sound player gets its own channel (so Stop ends only its
// sound); one-shots take any free channel. Without a sound device the silent driver is
// used, so the game runs the same.
class SdlAudio {
public:
    // Sounds are read from the content folder, else from the generated one.
    SdlAudio(std::filesystem::path contentRoot, std::function<void(const std::string&)> report,
             std::filesystem::path generatedRoot = {});
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void Handle(const SoundEvent& event);
    void SetListenerVolume(float volume);
    // Pauses every sound while the window is in the background.
    void SetPaused(bool paused);

    bool IsOpen() const { return open; }
    bool IsSilentDriver() const { return silent; }
    // Channels sounding now (one-shots and players' clips).
    int PlayingChannels() const;

private:
    Mix_Chunk* ChunkFor(const std::string& path);

    std::filesystem::path root, generated;
    std::function<void(const std::string&)> report;
    bool open = false;
    bool silent = false;
    bool paused = false;
    float listener = -1;
    std::map<std::string, Mix_Chunk*> chunks; // null: the file could not be read
    std::map<uint64_t, int> channelOf;        // sound player -> its channel
};

} // namespace tq
