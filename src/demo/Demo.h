#pragma once
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TemplateRef.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Sprite.h"

namespace bf {

class AudioSource;
class SpriteRenderer;

/// The sound-effects demo screen: the digit keys 1 to 6 play the jump, power-up, game-over,
/// laser, coin and explosion families, each walking through its 30 clips in turn, each with
/// its sprite animation (a jumping player, a lit power-up, a thrown and spinning game-over
/// sign, laser shots that fly until they leave the view, coin and explosion frame runs).
class Demo : public Component {
  public:
    static void describe(Describe<Demo>& d);

    Ref<AudioSource> audioSource;

    std::vector<AudioClip> jumpSounds;
    std::vector<SpriteAsset> playerSprites;
    Ref<SceneObject> player;
    Ref<SpriteRenderer> playerSpriteRenderer;
    float playerGravity = 0;
    float gravityMulti = 15;
    int jumpSoundIndex = 0;

    std::vector<AudioClip> explosionSounds;
    std::vector<SpriteAsset> explosionSprites;
    Ref<SpriteRenderer> explosionSpriteRenderer;
    int explosionSpriteIndex = 0;
    int explosionSoundIndex = 0;
    bool aniExplosion = false;
    float aniExplosionDelay = 0;

    std::vector<AudioClip> coinSounds;
    std::vector<SpriteAsset> coinSprites;
    Ref<SpriteRenderer> coinSpriteRenderer;
    int coinSpriteIndex = 0;
    int coinSoundIndex = 0;
    bool aniCoin = false;
    float aniCoinDelay = 0;

    std::vector<AudioClip> powerUpSounds;
    std::vector<SpriteAsset> powerUpSprites;
    Ref<SpriteRenderer> powerUpSpriteRenderer;
    int powerUpSoundIndex = 0;
    bool aniPowerUp = false;
    float aniPowerUpDelay = 0;

    std::vector<AudioClip> gameOverSounds;
    std::vector<SpriteAsset> gameOverSprites;
    Ref<SpriteRenderer> gameOverSpriteRenderer;
    Ref<SceneObject> gameOverGo;
    bool aniGameOver = false;
    float aniGameOverDelay = 0;
    float gameOverGravity = 0;
    float gameOverGravityMulti = 25;
    int gameOverSoundIndex = 0;

    std::vector<AudioClip> laserSounds;
    TemplateRef laserPrefab;
    Ref<SceneObject> laserSpawnPosition;
    int laserSoundIndex = 0;
    std::vector<Ref<SceneObject>> laserGameObjects;

    void onFrame() override;

  private:
    void playNext(const std::vector<AudioClip>& sounds, int& index);
    static void show(const Ref<SpriteRenderer>& r, const std::vector<SpriteAsset>& sprites, int i);
    void gameOverStep(float dt);
    void powerUpStep(float dt);
    bool frameRun(bool& running, float& delay, int& index, float period,
                  const std::vector<SpriteAsset>& frames, const Ref<SpriteRenderer>& r,
                  bool restOnFirst, float dt);
    void playerStep(float dt);
    void laserStep(float dt);
};

} // namespace bf
