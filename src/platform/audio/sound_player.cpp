/*
 * Turns play and stop requests into events for the world's audio output. `playing` ties them
 * together: Play sets it, and Stop sends an event only while it is set, so leaving the scene is
 * silent for a player that never played.
 */
#include "platform/audio/sound_player.h"

#include "platform/core/class_builder.h"

#include "platform/engine/runtime.h"

namespace tq {

void SoundPlayer::Describe(ClassBuilder<SoundPlayer>& c) {
    TQ_FIELD(c, clip);
    TQ_FIELD(c, loop);
    TQ_FIELD(c, volume);
    TQ_FIELD(c, playOnShow);
    TQ_OPERATION(c, Play);
    TQ_OPERATION(c, Stop);
}

// Calling this while already playing sends a second Play without a Stop in between.
void SoundPlayer::Play() {
    // A hidden player would never be told to stop when its object goes.
    if (!clip || !InScene()) return;
    playing = true;
    World().audio.Send({SoundAction::Play, Object().name, clip->path, loop, volume, Id()});
}

// Nothing else clears `playing`, so it stays true after a clip that does not loop has run out.
void SoundPlayer::Stop() {
    if (!playing) return;
    playing = false;
    World().audio.Send({SoundAction::Stop, Object().name, {}, false, volume, Id()});
}

void SoundPlayer::OnEnterScene() {
    if (playOnShow) Play();
}

void SoundPlayer::OnLeaveScene() { Stop(); }

// Leaves `playing` alone, so a one-shot by itself never causes a Stop when the player leaves the
// scene.
void SoundPlayer::PlayOneShot(const std::shared_ptr<SoundClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    World().audio.Send({SoundAction::OneShot, Object().name, oneShot->path, false, volume * volumeScale, Id()});
}

} // namespace tq
