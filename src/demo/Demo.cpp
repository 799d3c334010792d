/*
 * Runs six effects side by side from the digit keys, each with its own state kept in fields
 * between frames. onFrame advances the game-over, power-up, coin and explosion animations before
 * it reads their keys, so one that ends in a frame can start again in that same frame, while its
 * key is ignored as long as it runs. Such a run is a flag with a countdown, plus a sprite index
 * for the coin and the explosion. The player and the laser shots are moved last, by steps that
 * read their own keys.
 */
#include "demo/Demo.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneManager.h"

namespace bf {

namespace {
// An upper limit: playNext uses fewer clips when the list is shorter and ignores those past the
// thirtieth.
constexpr int kClipsPerFamily = 30;
constexpr float kCoinFrameSeconds = 0.05f;
constexpr float kExplosionFrameSeconds = 0.1f;
constexpr float kLaserSpeed = 12;
} // namespace

void Demo::describe(Describe<Demo>& d) {
    d.field("audioSource", &Demo::audioSource)
        .field("jumpSounds", &Demo::jumpSounds)
        .field("playerSprites", &Demo::playerSprites)
        .field("player", &Demo::player)
        .field("playerSpriteRenderer", &Demo::playerSpriteRenderer)
        .field("playerGravity", &Demo::playerGravity)
        .field("gravityMulti", &Demo::gravityMulti)
        .field("jumpSoundIndex", &Demo::jumpSoundIndex)
        .field("explosionSounds", &Demo::explosionSounds)
        .field("explosionSprites", &Demo::explosionSprites)
        .field("explosionSpriteRenderer", &Demo::explosionSpriteRenderer)
        .field("explosionSpriteIndex", &Demo::explosionSpriteIndex)
        .field("explosionSoundIndex", &Demo::explosionSoundIndex)
        .field("aniExplosion", &Demo::aniExplosion)
        .field("aniExplosionDelay", &Demo::aniExplosionDelay)
        .field("coinSounds", &Demo::coinSounds)
        .field("coinSprites", &Demo::coinSprites)
        .field("coinSpriteRenderer", &Demo::coinSpriteRenderer)
        .field("coinSpriteIndex", &Demo::coinSpriteIndex)
        .field("coinSoundIndex", &Demo::coinSoundIndex)
        .field("aniCoin", &Demo::aniCoin)
        .field("aniCoinDelay", &Demo::aniCoinDelay)
        .field("powerUpSounds", &Demo::powerUpSounds)
        .field("powerUpSprites", &Demo::powerUpSprites)
        .field("powerUpSpriteRenderer", &Demo::powerUpSpriteRenderer)
        .field("powerUpSoundIndex", &Demo::powerUpSoundIndex)
        .field("aniPowerUp", &Demo::aniPowerUp)
        .field("aniPowerUpDelay", &Demo::aniPowerUpDelay)
        .field("gameOverSounds", &Demo::gameOverSounds)
        .field("gameOverSprites", &Demo::gameOverSprites)
        .field("gameOverSpriteRenderer", &Demo::gameOverSpriteRenderer)
        .field("gameOverGo", &Demo::gameOverGo)
        .field("aniGameOver", &Demo::aniGameOver)
        .field("aniGameOverDelay", &Demo::aniGameOverDelay)
        .field("gameOverGravity", &Demo::gameOverGravity)
        .field("gameOverGravityMulti", &Demo::gameOverGravityMulti)
        .field("gameOverSoundIndex", &Demo::gameOverSoundIndex)
        .field("laserSounds", &Demo::laserSounds)
        .field("laserPrefab", &Demo::laserPrefab)
        .field("laserSpawnPosition", &Demo::laserSpawnPosition)
        .field("laserSoundIndex", &Demo::laserSoundIndex)
        .field("laserGameObjects", &Demo::laserGameObjects);
}

// Plays the clip at `index` and moves the caller's index on, wrapping at the end: with 30 clips,
// 29 plays the last and leaves 0. An index outside the usable range restarts at 0, and an empty
// list leaves it untouched. The index advances even without an audio source.
void Demo::playNext(const std::vector<AudioClip>& sounds, int& index) {
    const int count = std::min(static_cast<int>(sounds.size()), kClipsPerFamily);
    if (count == 0) return;
    if (index < 0 || index >= count) index = 0;
    if (audioSource) audioSource->playOneShot(sounds[index]);
    index = (index + 1) % count;
}

// Accepts an index outside the list, so callers can pass −1 on purpose or name a sprite that an
// incomplete list lacks.
void Demo::show(const Ref<SpriteRenderer>& r, const std::vector<SpriteAsset>& sprites, int i) {
    if (!r) return;
    if (i >= 0 && i < static_cast<int>(sprites.size())) {
        r->sprite = sprites[i];
    } else {
        r->setSprite("");
    }
}

void Demo::gameOverStep(float dt) {
    if (!aniGameOver || !gameOverGo) return;
    Transform& t = gameOverGo->transform();
    // Speed is changed before position, and the fall is capped at 12 units a second. Thrown at 9
    // with the default pull of 25, the sign stops rising after 0.36 s and reaches the cap after
    // 0.84 s.
    gameOverGravity = std::max(gameOverGravity - gameOverGravityMulti * dt, -12.0f);
    Vec3 pos = t.position();
    pos.y += gameOverGravity * dt;
    Vec3 euler = t.eulerAngles();
    euler.z += 15 * dt;
    t.setPositionAndRotation(pos, eulerToQuat(euler));
    aniGameOverDelay -= dt;
    if (aniGameOverDelay < 0) {
        show(gameOverSpriteRenderer, gameOverSprites, 0);
        // Height and turn go back to zero, undoing the drift of the throw, so the next one starts
        // from the same pose; x and z were never changed.
        t.setPositionAndRotation({pos.x, 0, pos.z}, eulerToQuat({0, 0, 0}));
        aniGameOver = false;
    }
}

void Demo::powerUpStep(float dt) {
    if (!aniPowerUp) return;
    aniPowerUpDelay -= dt;
    if (aniPowerUpDelay < 0) {
        show(powerUpSpriteRenderer, powerUpSprites, 0);
        aniPowerUp = false;
    }
}

// Advances a sprite run by at most one sprite a call. The index starts at −1, so the first expiry
// shows sprite 0; with three sprites the fourth expiry gives index 3, which ends the run on sprite
// 0 or, without `restOnFirst`, on index −1.
bool Demo::frameRun(bool& running, float& delay, int& index, float period,
                    const std::vector<SpriteAsset>& frames, const Ref<SpriteRenderer>& r,
                    bool restOnFirst, float dt) {
    if (!running) return false;
    delay -= dt;
    if (delay < 0) {
        // The countdown restarts from the full period and drops the overshoot. With a period of
        // 0.05 and frames of 0.02 s it goes 0.03, 0.01, −0.01, so a sprite lasts 0.06 s.
        delay = period;
        ++index;
        if (index >= static_cast<int>(frames.size())) {
            running = false;
            show(r, frames, restOnFirst ? 0 : -1);
        } else {
            show(r, frames, index);
        }
    }
    return true;
}

void Demo::playerStep(float dt) {
    if (!player) return;
    Transform& t = player->transform();
    // On the ground this speed sinks to −3 and stays there; the clamp at y = 0 below keeps the
    // player from moving.
    playerGravity = std::max(playerGravity - gravityMulti * dt, -3.0f);
    Vec3 pos = t.position();
    show(playerSpriteRenderer, playerSprites, pos.y != 0 ? 1 : 0);
    // The key is read as held, so keeping it down jumps again on each landing. The test for
    // exactly 0 works because landing sets y to 0 itself.
    if (Input::keyHeld(Key::Digit1) && pos.y == 0) {
        // The small lift takes the player off 0 even in a frame of zero length, so a held key
        // cannot trigger a second jump there.
        pos.y += 0.01f;
        playerGravity = 5;
        playNext(jumpSounds, jumpSoundIndex);
    }
    pos += kWorldUp * playerGravity * dt;
    if (pos.y < 0) pos.y = 0;
    t.setPosition(pos);
}

void Demo::laserStep(float dt) {
    // Drops the references to shots that are gone, so the loop below can use each entry without a
    // null test.
    std::erase_if(laserGameObjects, [](const Ref<SceneObject>& o) { return !o; });
    // Read anew each frame and shared by all shots, so turning the spawn point also bends the path
    // of those already flying.
    const Vec3 up = laserSpawnPosition ? laserSpawnPosition->transform().up() : kWorldUp;
    for (const Ref<SceneObject>& shot : laserGameObjects) {
        auto* r = shot->getComponent<SpriteRenderer>();
        if (r && r->isVisible()) {
            shot->transform().setPosition(shot->transform().position() + up * kLaserSpeed * dt);
        } else {
            world().destroy(*shot); // out of every view: gone, and off the list next frame
        }
    }
    // Firing comes after the loop, so a new shot is neither moved nor tested for visibility until
    // the next frame.
    if (Input::keyPressed(Key::Digit4) && laserSpawnPosition && laserPrefab.def) {
        const Transform& at = laserSpawnPosition->transform();
        if (SceneObject* shot = world().scenes().spawn(laserPrefab, at.position(), at.rotation()))
            laserGameObjects.emplace_back(shot);
        playNext(laserSounds, laserSoundIndex);
    }
}

void Demo::onFrame() {
    const float dt = Time::frameTime();
    gameOverStep(dt);
    if (Input::keyPressed(Key::Digit3) && !aniGameOver) {
        show(gameOverSpriteRenderer, gameOverSprites, 1);
        aniGameOverDelay = 2;
        gameOverGravity = 9;
        aniGameOver = true;
        playNext(gameOverSounds, gameOverSoundIndex);
    }
    powerUpStep(dt);
    if (Input::keyPressed(Key::Digit2) && !aniPowerUp) {
        aniPowerUp = true;
        show(powerUpSpriteRenderer, powerUpSprites, 1);
        aniPowerUpDelay = 0.75f;
        playNext(powerUpSounds, powerUpSoundIndex);
    }
    frameRun(aniCoin, aniCoinDelay, coinSpriteIndex, kCoinFrameSeconds, coinSprites,
             coinSpriteRenderer, true, dt);
    if (Input::keyPressed(Key::Digit5) && !aniCoin) {
        aniCoin = true;
        // One before the first sprite, since frameRun adds one before it shows anything.
        coinSpriteIndex = -1;
        playNext(coinSounds, coinSoundIndex);
    }
    frameRun(aniExplosion, aniExplosionDelay, explosionSpriteIndex, kExplosionFrameSeconds,
             explosionSprites, explosionSpriteRenderer, false, dt);
    if (Input::keyPressed(Key::Digit6) && !aniExplosion) {
        aniExplosion = true;
        explosionSpriteIndex = -1;
        playNext(explosionSounds, explosionSoundIndex);
    }
    playerStep(dt);
    laserStep(dt);
}

BF_COMPONENT(Demo)

} // namespace bf
