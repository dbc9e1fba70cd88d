#include "game/app/AppLoading.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/app/AppArt.h"
#include "game/app/AppScreen.h"
#include "game/app/QSASceneManager.h"
#include "game/persistence/SaveData.h"
#include "game/services/AdService.h"
#include "game/services/AnalyticsUtil.h"

namespace qs {

namespace {

AppLoading::InitializedQuery& AdQuery() {
    static AppLoading::InitializedQuery query;
    return query;
}

bool AdInitialized() {
    if (AdQuery()) return AdQuery()();
    const AdService* ads = AdService::Current();
    return ads && ads->Initialized();
}

}  // namespace

void AppLoading::SetAdInitializedQuery(InitializedQuery query) { AdQuery() = std::move(query); }

void AppLoading::Start() {
    // Read before LogRetention, which records the install time on the first launch.
    firstLaunch_ = SaveData::FirstLaunch() == 0;
    AnalyticsUtil::LogRetention();
    if (RectTransform* spinner = loadingImage.get()) spinner->gameObject().SetActive(firstLaunch_);

    Observable<Unit> adReady = EveryUpdate().Where([](int64_t) { return AdInitialized(); }).First().AsUnit();
    // Amb follows whichever source emits first and First ends it there, so Finish runs once even
    // if the ads come up after the time-out. Ready at 2 s leaves at 2 s; never ready leaves at 5
    // s.
    Amb(adReady, Timer(TimeOut)).First().Subscribe([this] { Finish(); }).AddTo(this);

    EveryUpdate()
        .Subscribe([this] {
            // Scaled by frame time, so the speed does not depend on the frame rate: a 0.02 s frame
            // turns 2 degrees.
            if (RectTransform* spinner = loadingImage.get())
                spinner->transform().Rotate(Vec3(0, 0, Time::deltaTime() * SpinDegreesPerSecond));
        })
        .AddTo(this);
}

void AppLoading::Finish() {
    finished_ = true;
    if (RectTransform* spinner = loadingImage.get()) spinner->gameObject().SetActive(false);
    // Uses the stored flag, because LogRetention has recorded the install by now.
    QSASceneManager::Load(firstLaunch_ ? QSASceneManager::GameSceneName : QSASceneManager::RoomSceneName);
}

namespace {

void BuildLoadingScene() {
    RectTransform* root = AppScreen::Create("LoadingCanvas");
    Transform* t = &root->transform();
    AppScreen::Backdrop(t, AppArt::SkyBottom, AppArt::SkyTop);
    AppScreen::Title(t, {0, 330});

    // A soft disc behind the spinner, so that it reads over the bright lower sky. The spinner is its child: the two
    // show, hide and turn as one (a disc looks the same turned).
    Image* halo = AppScreen::Picture("SpinnerHalo", t, Sprites::Circle(), {330, 330}, {0, -300},
                                     Color(AppArt::Ink.r, AppArt::Ink.g, AppArt::Ink.b, 0.30f));
    AppScreen::Picture("Spinner", &halo->transform(), AppArt::Spinner(), {250, 250}, {0, 0}, AppArt::TextLight);

    GameObject* logic = GameObject::Create("AppLoading");
    auto* loading = logic->AddComponent<AppLoading>();
    loading->loadingImage = RefOf(&halo->rectTransform());
}

}  // namespace

void RegisterLoadingScene() { SceneManager::Register(QSASceneManager::LoadingSceneName, BuildLoadingScene); }

}  // namespace qs
