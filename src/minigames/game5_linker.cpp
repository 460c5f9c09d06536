/*
 * Judges a picture dropped on this silhouette: a match gives the black picture its colours back,
 * scores through the game and hides the dropped piece, while a miss is just reported.
 */
#include "minigames/game5_linker.h"

#include "minigames/game5_event.h"
#include "platform/core/class_builder.h"
#include "platform/ui/ui_image.h"

namespace tq {

void Game5Linker::Describe(ClassBuilder<Game5Linker>& c) {
    TQ_FIELD(c, mainEv);
    TQ_FIELD(c, val);
}

void Game5Linker::AssignPic(int id, SceneObject* g) {
    Game5Event* game = mainEv.Get();
    if (id == val) {
        LogLine("Right");
        if (UiImage* picture = Object().GetComponentInChildren<UiImage>()) picture->color = {1, 1, 1, 1};
        if (game) game->AssignPic(true);
        // Hidden and not destroyed, because Game5Event::ResetStage shows the same piece again.
        if (g) g->SetActive(false);
    } else {
        LogLine("Wrong");
        if (game) game->AssignPic(false);
    }
}

} // namespace tq
