/*
 * Plays named clips on layers. Each clip name gets one base state, made on first use, and
 * PlayQueued adds temporary instances that are erased once they finish or are stopped. LateUpdate
 * moves the playing states forward, fires their events, writes the poses and then starts waiting
 * instances. The state list changes as instances come and go, so a pointer into states must not be
 * kept across a call that adds, erases or fires events.
 */
#include "platform/anim/animation.h"

#include <algorithm>

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {

void Animation::Describe(ClassBuilder<Animation>& c) {
    TQ_FIELD(c, clip);
    TQ_FIELD(c, clips);
    TQ_FIELD(c, playAutomatically);
    c.Operation("Play", static_cast<bool (Animation::*)()>(&Animation::Play));
    c.Operation("Play", static_cast<bool (Animation::*)(const std::string&)>(&Animation::Play));
    c.Operation("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
    c.Operation("Stop", static_cast<void (Animation::*)(const std::string&)>(&Animation::Stop));
}

void Animation::MakeStates() {
    if (madeStates) return;
    madeStates = true;
    auto add = [&](const std::shared_ptr<AnimationClip>& c) {
        // The first clip with a name wins, and clip is added before clips; a later one with the
        // same name gets no state.
        if (c && std::none_of(states.begin(), states.end(), [&](const State& s) { return s.name == c->name; }))
            states.push_back(State{c->name, c});
    };
    add(clip);
    for (const auto& c : clips) add(c);
}

void Animation::AddClip(const std::shared_ptr<AnimationClip>& added) {
    MakeStates();
    if (added && !Named(added->name, false)) states.push_back(State{added->name, added});
}

Animation::State* Animation::Named(std::string_view clipName, bool report) {
    MakeStates();
    // Instances share their source's name, so they are passed over to return the base state.
    for (State& s : states)
        if (!s.instance && s.name == clipName) return &s;
    if (report) {
        std::string line = "Animation on '" + Object().name + "' has no clip '" + std::string(clipName) + "'";
        if (reported.insert(line).second) World().log.Write(line);
    }
    return nullptr;
}

Animation::State* Animation::FindState(std::string_view clipName) { return Named(clipName, false); }

void Animation::Begin(State& state) {
    state.playing = true;
    state.waiting = false;
    state.time = 0;
    // Lies before time 0 so that the first range given to FireEvents also takes in the very start
    // of the clip.
    state.eventsTo = -1;
    state.started = ++starts;
}

bool Animation::Play() {
    MakeStates();
    if (!clip) return false;
    return Play(clip->name);
}

bool Animation::Play(const std::string& clipName) {
    State* target = Named(clipName, true);
    if (!target) return false;
    int layer = target->layer;
    for (State& s : states)
        if (&s != target && s.layer == layer) s.playing = s.waiting = false;
    std::erase_if(states, [&](const State& s) { return s.instance && !s.playing && !s.waiting; });
    // Erasing may have moved the states, so the pointer is looked up anew. Base states are not
    // erased, so the result is not null.
    target = Named(clipName, false);
    // A clip that is already playing carries on from its present time.
    if (!target->playing) Begin(*target);
    return true;
}

void Animation::PlayQueued(std::string_view clipName, QueueMode mode) {
    State* source = Named(clipName, true);
    if (!source) return;
    // Copied before push_back, which can move the list and leave source dangling.
    State copy{source->name, source->clip};
    copy.layer = source->layer;
    copy.speed = source->speed;
    copy.instance = true;
    states.push_back(copy);
    State& queued = states.back();
    // The new instance at the end is left out of the search. Waiting states count as busy, so it
    // cannot overtake earlier ones on its layer.
    bool layerBusy = std::any_of(states.begin(), states.end() - 1,
                                 [&](const State& s) { return s.layer == queued.layer && (s.playing || s.waiting); });
    // PlayNow starts alongside whatever plays on the layer; unlike Play, it stops nothing.
    if (mode == QueueMode::PlayNow || !layerBusy) Begin(queued);
    else queued.waiting = true;
}

void Animation::Stop() {
    for (State& s : states) s.playing = s.waiting = false;
    std::erase_if(states, [](const State& s) { return s.instance; });
}

void Animation::Stop(const std::string& clipName) {
    MakeStates();
    for (State& s : states)
        if (s.name == clipName) s.playing = s.waiting = false;
    std::erase_if(states, [&](const State& s) { return s.instance && s.name == clipName; });
}

bool Animation::IsPlaying() const {
    return std::any_of(states.begin(), states.end(), [](const State& s) { return s.playing; });
}

bool Animation::IsPlaying(std::string_view clipName) const {
    return std::any_of(states.begin(), states.end(), [&](const State& s) { return s.playing && s.name == clipName; });
}

void Animation::SetLayer(std::string_view clipName, int layer) {
    if (State* s = Named(clipName, true)) s->layer = layer;
}

void Animation::Start() {
    MakeStates();
    if (playAutomatically && clip) Play();
}

void Animation::LateUpdate() {
    MakeStates();
    Link<SceneObject> self(&Object());
    double dt = Time().deltaTime;
    // Advance and fire events first; then write the poses, lower layers first.
    for (size_t i = 0; i < states.size(); ++i) {
        if (!states[i].playing || !states[i].clip) continue;
        State& s = states[i];
        s.time += dt * s.speed;
        double from = s.eventsTo;
        s.eventsTo = s.time;
        // The copy keeps the clip alive if an event handler removes the state. After the call,
        // self is tested before this object is used again, as a handler may have destroyed it.
        std::shared_ptr<AnimationClip> c = s.clip;
        if (!c->FireEvents(Object(), from, s.time, c->wrapMode, reported) || !self || !IsActiveAndEnabled()) return;
    }
    std::vector<State*> order;
    for (State& s : states)
        if (s.playing && s.clip) order.push_back(&s);
    // On equal layers the clip started last is applied last.
    std::stable_sort(order.begin(), order.end(), [](const State* a, const State* b) {
        return a->layer != b->layer ? a->layer < b->layer : a->started < b->started;
    });
    for (State* s : order) {
        s->clip->Apply(Object(), s->clip->LocalTime(s->time, s->clip->wrapMode));
        // Tested after Apply, so a clip that runs out in this frame still writes a final pose.
        if (s->clip->wrapMode == WrapMode::Once && s->time >= s->clip->length) s->playing = false;
    }
    // Clips stopped above free their layer in this same frame. Of several instances waiting on it,
    // the earliest queued begins and the rest wait on, as Begin sets playing before the next one
    // is tested.
    std::erase_if(states, [](const State& s) { return s.instance && !s.playing && !s.waiting; });
    // Queued instances start once nothing else plays on their layer.
    for (State& s : states)
        if (s.waiting &&
            std::none_of(states.begin(), states.end(), [&](const State& o) { return o.layer == s.layer && o.playing; }))
            Begin(s);
}

} // namespace tq
