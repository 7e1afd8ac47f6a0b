#!/usr/bin/env python3
"""Writes the character and emplacement prefabs of the islands into
assets/Resources/Prefabs/Characters.

    python3 tools/npcgen/make_characters.py   (from the repository root)

Every character is one of animgen's rigs with its behaviour, navigation agent
and motor, damage component, weapon (a child holding a RangeWeapon and its
projectile template), voices and the tag and layer of its side. The prefabs are
self-contained: a mission set places them and may change the fields listed in
docs/npc.md. Deterministic: running it again changes nothing."""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Resources", "Prefabs", "Characters")


def layer_mask(*layers):
    numbers = {"Default": 0, "Player": 8, "Enemy": 9, "Ally": 10, "Environment": 11, "Vehicle": 13, "Props": 16,
               "Vegetation": 18, "Landmarks": 22}
    return sum(1 << numbers[name] for name in layers)


SIGHT_BLOCKERS = layer_mask("Default", "Environment", "Props", "Landmarks")
HURTS_PLAYER_SIDE = layer_mask("Player", "Ally", "Vehicle")
HURTS_HOSTILES = layer_mask("Enemy")
SOUND_GROUP = {"mixer": "Audio/Mixers/Main", "group": "SFX"}


def audio(oid, name, clips, volume=1.0):
    return {"name": name, "id": oid, "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 1, "volume": volume,
                                           "outputAudioMixerGroup": SOUND_GROUP}},
        {"type": "RandomAudioPlayer", "fields": {"defaultBank": {"name": name, "clips": ["Audio/" + c for c in clips]}}}]}


def look(kind, color, position=(0, 0, 0), scale=(1, 1, 1), rotation=(0, 0, 0), name=None, layer=None):
    o = {"name": name or kind, "position": list(position), "rotation": list(rotation), "scale": list(scale),
         "components": [{"type": "MeshFilter", "fields": {"mesh": kind}},
                        {"type": "MeshRenderer", "fields": {"color": list(color) + [1.0]}}]}
    if layer:
        o["layer"] = layer
    return o


def projectile(oid, kind, damage, mask, speed, life=0.0, radius=0.0, color=(0.2, 0.2, 0.2), size=0.12, visible=True):
    fields = {"projectileSpeed": speed, "damageAmount": damage, "damageMask": mask}
    if kind == "EnemyBullet":
        fields.update({"obstructMask": SIGHT_BLOCKERS, "explosionTimer": life})
    elif kind in ("Arrow", "Grenade"):
        fields.update({"explosionRadius": radius, "explosionTimer": life})
    elif kind == "EnemyRocket":
        fields.update({"explosionRadius": radius})
    children = [look("Sphere", color, scale=(size, size, size), name="Look", layer="Projectile")] if visible else []
    if kind == "Arrow":
        children = [look("Cylinder", (0.55, 0.4, 0.22), scale=(0.04, 0.4, 0.04), rotation=(90, 0, 0), name="Shaft",
                         layer="Projectile"),
                    look("Cone", (0.75, 0.75, 0.78), position=(0, 0, 0.42), scale=(0.08, 0.1, 0.08),
                         rotation=(90, 0, 0), name="Tip", layer="Projectile")]
    return {"name": kind + "Shot", "id": oid, "active": False, "layer": "Projectile", "components": [
        {"type": "Rigidbody", "fields": {"useGravity": kind in ("Grenade",), "isKinematic": False}},
        {"type": "SphereCollider", "fields": {"radius": 0.08, "isTrigger": kind == "EnemyBullet"}},
        {"type": kind, "fields": fields}], "children": children}


def weapon(oid, shot_id, name, item, fire_rate, muzzle, shot, shape, ammunition=0, sound=None):
    children = [shot] + shape
    comps = [{"type": "RangeWeapon", "fields": {
        "weaponType": item, "maxAmmunition": ammunition, "fireRate": fire_rate,
        "projectileSpawnPoint": {"ref": oid}, "muzzleOffset": list(muzzle), "projectile": {"ref": shot_id},
        "useObjectPooling": True, "objectPoolSize": 6}}]
    if sound:
        comps.insert(0, {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 1,
                                                           "clip": "Audio/" + sound,
                                                           "outputAudioMixerGroup": SOUND_GROUP}})
    return {"name": name, "id": oid, "position": [0.3, 1.15, 0.45], "components": comps, "children": children}


CUTLASS = [look("Cube", (0.78, 0.78, 0.82), position=(0, 0.25, 0), scale=(0.05, 0.6, 0.12), name="Blade"),
           look("Cube", (0.45, 0.3, 0.15), position=(0, -0.1, 0), scale=(0.06, 0.16, 0.06), name="Grip")]
MUSKET = [look("Cylinder", (0.25, 0.25, 0.27), position=(0, 0, 0.35), scale=(0.05, 0.45, 0.05), rotation=(90, 0, 0),
               name="Barrel"),
          look("Cube", (0.45, 0.28, 0.14), position=(0, -0.04, -0.15), scale=(0.07, 0.1, 0.45), name="Stock")]
BOW = [look("Cylinder", (0.5, 0.33, 0.17), scale=(0.04, 0.55, 0.04), name="Limb"),
       look("Cylinder", (0.9, 0.9, 0.85), position=(0, 0, -0.1), scale=(0.01, 0.5, 0.01), name="String")]
TUBE = [look("Cylinder", (0.3, 0.35, 0.25), position=(0, 0.1, 0), scale=(0.1, 0.45, 0.1), rotation=(90, 0, 0),
             name="Tube")]
BOMB = [look("Sphere", (0.12, 0.12, 0.12), scale=(0.22, 0.22, 0.22), name="Bomb")]


def character(name, rig, behaviour, side, hit_points, weapon_piece, attack_distance, radius, speed, voices,
              tag=None, eye=1.5, lost_time=3.0, slots=None):
    """A fighting character: side is "hostile" or "ally"."""
    ids = {"hurt": 11, "death": 12, "grunt": 13, "step": 14, "spotted": 15, "weapon": 20}
    scanner = {"heightOffset": eye, "detectionRadius": radius, "detectionAngle": 270,
               "viewBlockerLayerMask": SIGHT_BLOCKERS}
    fields = {"attackDistance": attack_distance, "rangeWeapon": {"ref": ids["weapon"]},
              "enemyScanner" if side == "ally" else "playerScanner": scanner,
              "timeToStopPursuit": lost_time,
              "hitAudio": {"ref": ids["hurt"]}, "deathAudio": {"ref": ids["death"]},
              "gruntAudio": {"ref": ids["grunt"]}, "frontStepAudio": {"ref": ids["step"]},
              "backStepAudio": {"ref": ids["step"]}, "spottedAudio": {"ref": ids["spotted"]}}
    controller = {"EnemyBehaviour": "Enemy", "RangedBehaviour": "Ranged", "AlliedBehaviour": "Allied"}[behaviour]
    root = {"name": name, "prefab": "Animation/Rigs/" + rig, "layer": "Ally" if side == "ally" else "Enemy",
            "components": [
                {"type": "CapsuleCollider", "fields": {"height": 1.8, "radius": 0.35, "center": [0, 0.9, 0]}},
                {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
                {"type": "NavMeshAgent", "fields": {"speed": speed, "angularSpeed": 360, "acceleration": 12,
                                                    "radius": 0.4, "height": 1.8, "stoppingDistance": 0.1}},
                {"type": "NavigationMotor"},
                {"type": "Animator", "fields": {"controller": "Animation/Controllers/" + controller,
                                                "updateMode": "AnimatePhysics",
                                                # unseen, it keeps fighting on time without posing its bones
                                                "cullingMode": "CullUpdateTransforms"}},
                {"type": "Damageable", "fields": {"maxHitPoints": hit_points, "invulnerabiltyTime": 0.3}},
                {"type": "TargetDistributor", "fields": {"arcsCount": slots or 8}},
                {"type": behaviour, "fields": fields}],
            "children": [audio(ids["hurt"], "HurtVoice", voices["hurt"]),
                         audio(ids["death"], "DeathVoice", voices["death"]),
                         audio(ids["grunt"], "GruntVoice", voices["grunt"], 0.6),
                         audio(ids["step"], "Steps", ["footstep_sand_%d.wav" % i for i in (1, 2, 3, 4)], 0.5),
                         audio(ids["spotted"], "SpottedVoice", voices["spotted"]),
                         weapon_piece(ids["weapon"])]}
    if tag:
        root["tag"] = tag
    return {"objects": [root]}


SKELETON_VOICE = {"hurt": ["skeleton_rattle_1.wav", "skeleton_rattle_2.wav"], "death": ["death_2.wav"],
                  "grunt": ["skeleton_rattle_1.wav"], "spotted": ["skeleton_rattle_2.wav"]}
HUMAN_VOICE = {"hurt": ["hurt_1.wav", "hurt_2.wav", "hurt_3.wav"], "death": ["death_1.wav", "death_2.wav"],
               "grunt": ["hurt_2.wav"], "spotted": ["hurt_1.wav"]}


def swing(oid, damage, mask, name="Cutlass", shape=CUTLASS):
    # A melee-looking swing: a short invisible shot that lives 0.15 s.
    shot = projectile(oid + 1, "EnemyBullet", damage, mask, 20, life=0.15, visible=False)
    return weapon(oid, oid + 1, name, "sword", 1, (0, 0, 0.2), shot, shape)


def musket(oid, damage, mask, name="Musket"):
    shot = projectile(oid + 1, "EnemyBullet", damage, mask, 45, life=2.0, color=(0.15, 0.15, 0.15), size=0.08)
    return weapon(oid, oid + 1, name, "M4", 1, (0, 0, 0.7), shot, MUSKET, sound="shot_musket.wav")


def bow(oid, damage, mask):
    shot = projectile(oid + 1, "Arrow", damage, mask, 22, life=6.0)
    return weapon(oid, oid + 1, "Bow", "beretta", 1, (0, 0, 0.3), shot, BOW, sound="bow_twang.wav")


def rocket_tube(oid, damage, mask):
    shot = projectile(oid + 1, "EnemyRocket", damage, mask, 18, radius=2.5, color=(0.35, 0.3, 0.2), size=0.18)
    return weapon(oid, oid + 1, "RocketTube", "rpg", 1, (0, 0, 0.6), shot, TUBE, sound="cannon_boom.wav")


def bomb_bag(oid, damage, mask):
    shot = projectile(oid + 1, "Grenade", damage, mask, 12, life=2.5, radius=3.0, color=(0.1, 0.1, 0.1), size=0.22)
    return weapon(oid, oid + 1, "BombBag", "grenade", 1, (0, 0.3, 0.2), shot, BOMB)


def characters():
    hostile = HURTS_PLAYER_SIDE
    return {
        "Skeleton": character("Skeleton", "SkeletonRig", "EnemyBehaviour", "hostile", 30,
                              lambda i: swing(i, 10, hostile), 2.0, 18, 3.2, SKELETON_VOICE),
        "SkeletonArcher": character("SkeletonArcher", "SkeletonRig", "RangedBehaviour", "hostile", 25,
                                    lambda i: bow(i, 8, hostile), 22, 28, 2.8, SKELETON_VOICE),
        "PirateCutlass": character("PirateCutlass", "PirateRig", "EnemyBehaviour", "hostile", 40,
                                   lambda i: swing(i, 12, hostile), 2.0, 18, 3.5, HUMAN_VOICE, tag="People"),
        "PirateGunner": character("PirateGunner", "PirateRig", "RangedBehaviour", "hostile", 35,
                                  lambda i: musket(i, 10, hostile), 22, 28, 3.2, HUMAN_VOICE, tag="People"),
        "BombThrower": character("BombThrower", "BuccaneerRig", "RangedBehaviour", "hostile", 35,
                                 lambda i: bomb_bag(i, 25, hostile), 14, 20, 3.0, HUMAN_VOICE, tag="People"),
        "EnglishSoldier": character("EnglishSoldier", "SoldierRig", "EnemyBehaviour", "hostile", 45,
                                    lambda i: swing(i, 14, hostile, "Bayonet", MUSKET), 2.2, 20, 3.4,
                                    HUMAN_VOICE, tag="People"),
        "Rifleman": character("Rifleman", "SoldierRig", "RangedBehaviour", "hostile", 40,
                              lambda i: musket(i, 12, hostile), 26, 32, 3.2, HUMAN_VOICE, tag="People"),
        "RocketTroop": character("RocketTroop", "SoldierRig", "RangedBehaviour", "hostile", 40,
                                 lambda i: rocket_tube(i, 30, hostile), 24, 30, 3.0, HUMAN_VOICE, tag="People"),
        "FriendlyPirate": character("FriendlyPirate", "AllyRig", "AlliedBehaviour", "ally", 80,
                                    lambda i: musket(i, 15, HURTS_HOSTILES), 12, 16, 3.6, HUMAN_VOICE),
    }


def street(name, rig, component, fields):
    return {"objects": [{"name": name, "prefab": "Animation/Rigs/" + rig, "layer": "People", "tag": "People",
                         "components": [
                             {"type": "CapsuleCollider", "fields": {"height": 1.8, "radius": 0.35, "center": [0, 0.9, 0]}},
                             {"type": "Animator", "fields": {"controller": "Animation/Controllers/RigDemo",
                                                                             "cullingMode": "CullUpdateTransforms"}},
                             {"type": component, "fields": fields}]}]}


STONE, WOOD, IRON = (0.55, 0.52, 0.48), (0.45, 0.3, 0.16), (0.16, 0.16, 0.18)


def cannon_tower():
    shot = projectile(31, "EnemyRocket", 25, HURTS_PLAYER_SIDE, 35, radius=3.0, color=IRON, size=0.3)
    barrel = {"name": "Barrel", "id": 3, "position": [0, 0.5, 0], "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 1, "clip": "Audio/cannon_boom.wav",
                                           "outputAudioMixerGroup": SOUND_GROUP}},
        {"type": "RangeWeapon", "fields": {"weaponType": "rpg", "maxAmmunition": 0, "fireRate": 3,
                                           "projectileSpawnPoint": {"ref": 3}, "muzzleOffset": [0, 0, 2.0],
                                           "projectile": {"ref": 31}, "useObjectPooling": True,
                                           "objectPoolSize": 4}}],
              "children": [shot, look("Cylinder", IRON, position=(0, 0, 0.9), scale=(0.35, 0.9, 0.35),
                                      rotation=(90, 0, 0), name="Tube"),
                           look("Sphere", IRON, scale=(0.55, 0.55, 0.55), name="Breech")]}
    turret = {"name": "Turret", "id": 2, "position": [0, 4.2, 0], "children": [
        look("Cylinder", WOOD, scale=(1.6, 0.2, 1.6), name="Deck"),
        look("Cube", WOOD, position=(0.6, 0.4, 0), scale=(0.15, 0.6, 0.9), name="CheekL"),
        look("Cube", WOOD, position=(-0.6, 0.4, 0), scale=(0.15, 0.6, 0.9), name="CheekR"), barrel]}
    return {"objects": [{"name": "CannonTower", "layer": "Enemy", "components": [
        {"type": "BoxCollider", "fields": {"center": [0, 2.1, 0], "size": [3, 4.2, 3]}},
        {"type": "Damageable", "fields": {"maxHitPoints": 150, "invulnerabiltyTime": 0.2}},
        {"type": "StationaryTank", "fields": {
            "targetScanner": {"heightOffset": 4.8, "detectionRadius": 45, "detectionAngle": 360,
                              "viewBlockerLayerMask": SIGHT_BLOCKERS},
            "Turret": {"ref": 2}, "Barrel": {"ref": 3}, "RangeWeapon": {"ref": 3},
            "TargetingDistance": 45, "FireDistance": 35, "TurretRotationSpeed": 1.5, "GunShot": {"ref": 3}}}],
        "children": [look("Cylinder", STONE, position=(0, 2.0, 0), scale=(3, 2.0, 3), name="Tower"),
                     look("Cylinder", (0.45, 0.42, 0.4), position=(0, 4.05, 0), scale=(3.3, 0.1, 3.3),
                          name="Rim"), turret]}]}


def swivel_gun():
    shot = projectile(31, "EnemyBullet", 6, HURTS_PLAYER_SIDE, 40, life=2.0, color=IRON, size=0.1)
    gun = {"name": "Gun", "id": 2, "position": [0, 1.2, 0], "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 1, "clip": "Audio/shot_musket.wav",
                                           "outputAudioMixerGroup": SOUND_GROUP}},
        {"type": "RangeWeapon", "fields": {"weaponType": "ak47", "maxAmmunition": 0, "fireRate": 2.5,
                                           "projectileSpawnPoint": {"ref": 2}, "muzzleOffset": [0, 0, 0.9],
                                           "projectile": {"ref": 31}, "useObjectPooling": True,
                                           "objectPoolSize": 6}},
        {"type": "TurretController"}],
           "children": [shot, look("Cylinder", IRON, position=(0, 0, 0.35), scale=(0.12, 0.45, 0.12),
                                   rotation=(90, 0, 0), name="Tube"),
                        look("Cube", WOOD, position=(0, 0, -0.25), scale=(0.1, 0.1, 0.4), name="Tiller")]}
    return {"objects": [{"name": "SwivelGun", "layer": "Enemy", "components": [
        {"type": "BoxCollider", "fields": {"center": [0, 0.6, 0], "size": [0.6, 1.2, 0.6]}}],
        "children": [look("Cylinder", WOOD, position=(0, 0.55, 0), scale=(0.25, 0.55, 0.25), name="Post"), gun]}]}


def broadside():
    cannons = []
    for i, z in enumerate((-6, -2, 2, 6)):
        shot = projectile(40 + i, "Grenade", 30, HURTS_PLAYER_SIDE, 30, life=8.0, radius=4.0, color=IRON, size=0.3)
        cannons.append({"name": "Cannon%d" % (i + 1), "id": 30 + i, "position": [2.4, 1.6, z], "rotation": [0, 90, 0],
                        "components": [{"type": "RangeWeapon", "fields": {
                            "weaponType": "grenade", "maxAmmunition": 0, "fireRate": 5,
                            "projectileSpawnPoint": {"ref": 30 + i}, "muzzleOffset": [0, 0, 1.2],
                            "projectile": {"ref": 40 + i}, "useObjectPooling": True, "objectPoolSize": 3}}],
                        "children": [shot, look("Cylinder", IRON, position=(0, 0, 0.5), scale=(0.35, 0.7, 0.35),
                                                rotation=(90, 0, 0), name="Tube")]})
    return {"objects": [{"name": "Broadside", "components": [{"type": "ShipCannons"}], "children": [
        look("Cube", WOOD, position=(0, 0.9, 0), scale=(4.8, 1.8, 16), name="Hull"),
        look("Cube", (0.6, 0.12, 0.1), position=(2.41, 1.6, 0), scale=(0.05, 0.3, 15), name="Stripe")] + cannons}]}


def write(name, doc):
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name + ".prefab.json")
    text = json.dumps(doc, indent=1) + "\n"
    if os.path.exists(path) and open(path).read() == text:
        return
    with open(path + ".tmp", "w") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def main():
    for name, doc in characters().items():
        write(name, doc)
    write("Watchman", street("Watchman", "SoldierRig", "PoliceMan", {"chaseDistance": 50, "deleteDistance": 75}))
    write("GangMember", street("GangMember", "BuccaneerRig", "MafiaMan", {"deleteDistance": 75}))
    write("CannonTower", cannon_tower())
    write("SwivelGun", swivel_gun())
    write("Broadside", broadside())


if __name__ == "__main__":
    main()
