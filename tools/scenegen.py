"""Small builders for scene-file JSON (objects, components, UI pieces), shared by the
content generators under tools/."""

GM = "#gm"


def obj(name, components=(), children=(), oid=None, active=True, tag=None, position=None,
        rotation=None, scale=None, layer=None, keep=False):
    o = {"name": name}
    if oid:
        o["id"] = oid
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if keep:
        o["keep"] = True
    if position is not None:
        o["position"] = list(position)
    if rotation is not None:
        o["rotation"] = list(rotation)
    if scale is not None:
        o["scale"] = list(scale)
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(ctype, **fields):
    c = {"type": ctype}
    if fields:
        c["fields"] = fields
    return c


def call(op, arg=None, target=GM, component="gameManager"):
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def rect(anchor=(0.5, 0.5), position=(0, 0), size=(100, 100), stretch=False):
    if stretch:
        return comp("UiRect", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                    position=[0, 0], size=[0, 0])
    return comp("UiRect", anchorMin=list(anchor), anchorMax=list(anchor), pivot=[0.5, 0.5],
                position=list(position), size=list(size))


def image(color=(1, 1, 1, 1), sprite="White", raycast=True):
    return comp("Image", sprite=sprite, color=list(color), raycastTarget=raycast)


def label(text, size=36, color=(1, 1, 1, 1)):
    return comp("Text", text=text, fontSize=size, color=list(color), align=1)


def button(name, bindings, anchor=(0.5, 0.5), position=(0, 0), size=(320, 110), oid=None,
           active=True, color=(0.95, 0.6, 0.1, 1)):
    return obj(name, [rect(anchor, position, size), image(color), comp("Button", onClick=bindings)],
               [obj("Label", [rect(size=size), label(name)])], oid=oid, active=active)


def hold_button(name, on_press, on_release, anchor, position, size=(220, 220), oid=None):
    return obj(name, [rect(anchor, position, size), image((0.2, 0.6, 0.9, 1)),
                      comp("PointerEvents", onPress=on_press, onRelease=on_release)],
               [obj("Label", [rect(size=size), label(name, 28)])], oid=oid)


def dialog(name, oid, title, buttons):
    rows = []
    for i, (text, bindings) in enumerate(buttons):
        rows.append(button(text, bindings, position=(0, 60 - i * 140)))
    return obj(name, [rect(stretch=True), image((0, 0, 0, 0.75))],
               [obj("Title", [rect((0.5, 0.5), (0, 300), (1000, 120)), label(title, 64)])] + rows,
               oid=oid, active=False)


def mover(name, body_name, tag, position, size=(1.5, 1.5, 1.5)):
    """A movable thing: a parent carrying a tagged kinematic body (the parent is what a
    trigger hides when the body arrives)."""
    return obj(name, [comp("MeshRenderer", mesh="box")], [
        obj(body_name, [comp("BoxCollider", size=list(size)), comp("PhysicsBody", kinematic=True)],
            tag=tag)], position=position)


def zone(name, component, position, size=(4, 3, 4), tag=None):
    return obj(name, [comp("BoxCollider", size=list(size), isTrigger=True), comp(component)],
               position=position, tag=tag)


def ride_bike(x, z, key):
    """The rideable motorbike on a strip of floor, facing +x towards its parking spot (a
    volume tagged "Complete"); the arrow keys or the bike HUD's hold buttons ride it."""
    bike = obj("RideBike", [comp("CapsuleController", center=[0, 1, 0], radius=0.5, height=2),
                            comp("LevelMotorbike", effect=f"#parkedFx{key}")],
               [obj("Body", [comp("MeshRenderer", mesh="box")], position=(0, 0.75, 0)),
                obj("ParkedFX", [], active=False, oid=f"parkedFx{key}")],
               position=(x - 12, 0.05, z), rotation=(0, 90, 0))
    floor = obj("BikeFloor", [comp("BoxCollider", size=[40, 1, 10])], position=(x - 6, -0.5, z))
    spot = obj("ParkSpot", [comp("BoxCollider", size=[3, 3, 4], isTrigger=True)],
               position=(x + 2, 1.5, z), tag="Complete")
    return [floor, bike, spot]
