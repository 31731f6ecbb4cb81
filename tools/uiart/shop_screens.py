# Writes content/UI/ShopPopup.json, ShopItem.json and SkinRollPopup.json:
#   python3 tools/uiart/shop_screens.py content/UI
# Edit the layout here and run it again rather than editing the JSON by hand.
import json, copy
FONT = "UI/Fonts/LeagueSpartan-Bold.otf"

def rt(**kw):
    d = {"type": "RectTransform"}
    d.update(kw)
    return d

def img(color="#FFFFFF", sprite=None, sliced=False, ppu=None, raycast=None, preserve=None):
    d = {"type": "Image", "color": color}
    if sprite: d["sprite"] = sprite
    if sliced: d["imageType"] = "Sliced"
    if ppu: d["pixelsPerUnitMultiplier"] = ppu
    if raycast is not None: d["raycastTarget"] = raycast
    if preserve: d["preserveAspect"] = True
    return d

def text(t, size, color="#FFFFFF", align="MiddleCenter", shadow=None, outline=None, best=True, minsize=12):
    d = {"type": "Text", "text": t, "font": FONT, "fontSize": size, "color": color, "alignment": align,
         "wrap": False, "raycastTarget": False}
    if best:
        d.update({"bestFit": True, "minSize": minsize, "maxSize": size})
    if shadow:
        d.update({"effect": "Shadow", "effectColor": shadow, "effectDistance": [0, -3]})
    if outline:
        d.update({"effect": "Outline", "effectColor": outline, "effectDistance": [2, 2]})
    return d

def obj(name, comps, children=None, active=None, rotation=None):
    o = {"name": name, "components": comps}
    if children: o["children"] = children
    if active is not None: o["active"] = active
    if rotation is not None: o["rotation"] = rotation
    return o

def icon(name, sprite, r, color="#FFFFFF"):
    return obj(name, [r, img(color, sprite, raycast=False, preserve=True)])

def label(name, t, size, r, shadow=None, color="#FFFFFF", align="MiddleCenter"):
    return obj(name, [r, text(t, size, color, align, shadow=shadow)])

def shade(hexcol, f=0.62):
    h = hexcol.lstrip('#')
    r, g, b = int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16)
    return "#%02X%02X%02X" % (int(r * f), int(g * f), int(b * f))

def big_button(name, path, color, r, icon_sprite=None, label_text="", label_name="Label", active=True, size=34,
               icon_tint="#FFFFFF"):
    """A raised button (Home's look): an optional icon on the left, a label."""
    children = []
    if icon_sprite:
        children.append(icon("Icon", icon_sprite, rt(anchor="left", anchoredPosition=[18, 3], size=[52, 52]), icon_tint))
        lab_r = rt(stretch=True, offsetMin=[74, 12], offsetMax=[-14, -4])
    else:
        lab_r = rt(stretch=True, offsetMin=[14, 12], offsetMax=[-14, -4])
    children.append(label(label_name, label_text, size, lab_r, shadow=shade(color)))
    extra = [path + "/Icon"] if icon_sprite else []
    comps = [r, img(color, "UI/Sprites/Button", True, 1.8),
             {"type": "ButtonScaleEffectControllerTolvik", "zoomInScale": 0.92, "zoomSpeed": 0.5, "extraTargetGraphic": extra}]
    return obj(name, comps, children, active=None if active else False)

def chip(name, ctrl, ctrl_field, path, icon_sprite, icon_color, r):
    return obj(name, [r, {"type": ctrl, ctrl_field: path + "/Amount"}], [
        obj("Back", [rt(stretch=True), img("#14204A", "UI/Sprites/Pill", True, raycast=False)]),
        obj("IconBack", [rt(anchor="left", anchoredPosition=[-8, 0], size=[72, 72]), img("#FFFFFF", "UI/Sprites/Circle", raycast=False)],
            [obj("Icon", [rt(stretch=10), img(icon_color, icon_sprite, raycast=False, preserve=True)])]),
        obj("Amount", [rt(stretch=True, offsetMin=[72, 2], offsetMax=[-16, 0]), text("0", 34)]),
    ])

def tab_pair(name, path, t, r, off_color, on_color, size=30):
    """Two looks of one tab: Off (tappable, not selected) and On (selected)."""
    off = obj("Off", [rt(stretch=True), img(off_color, "UI/Sprites/Button", True, 2.0),
                      {"type": "ButtonScaleEffectControllerTolvik", "zoomInScale": 0.94, "zoomSpeed": 0.5}],
              [label("Label", t, size, rt(stretch=True, offsetMin=[10, 10], offsetMax=[-10, -2]), shadow=shade(off_color), color="#DCE6FF")])
    on = obj("On", [rt(stretch=True), img(on_color, "UI/Sprites/Button", True, 2.0, raycast=False)],
             [label("Label", t, size, rt(stretch=True, offsetMin=[10, 10], offsetMax=[-10, -2]), shadow=shade(on_color))],
             active=False)
    return obj(name, [r], [off, on]), [path + "/" + name + "/Off", path + "/" + name + "/On"]

def grid_group(name, path, active):
    """A scrolling grid with its two arrows."""
    p = path + "/" + name
    arrow = lambda n, rot, pos: obj(n, [rt(anchor="right", anchoredPosition=pos, size=[46, 46]),
                                        img("#FFD54A", "UI/Sprites/Circle", raycast=False)],
                                    [obj("Icon", [rt(stretch=8), img("#14204A", "UI/Icons/ChevronRight", raycast=False, preserve=True)],
                                         rotation=[0, 0, rot])], active=False)
    return obj(name, [rt(stretch=True), {"type": "ShopScrollArrowControllerTolvik", "upArrow": p + "/UpArrow",
                                          "downArrow": p + "/DownArrow", "scrollRect": p + "/Scroll"}], [
        obj("Scroll", [rt(stretch=True, offsetMin=[6, 6], offsetMax=[-40, -6]),
                       {"type": "ScrollRect", "content": p + "/Scroll/Viewport/Content", "viewport": p + "/Scroll/Viewport",
                        "horizontal": False, "vertical": True, "movementType": "Elastic"}], [
            obj("Viewport", [rt(stretch=True), img("#FFFFFF00"), {"type": "RectMask"}], [
                obj("Content", [rt(anchor="top-stretch", anchoredPosition=[0, 0], sizeDelta=[0, 300]),
                                {"type": "GridLayoutGroup", "cellSize": [140, 150], "spacing": [12, 12],
                                 "constraint": "FixedColumnCount", "constraintCount": 4, "padding": [8, 8, 8, 8],
                                 "childAlignment": "UpperLeft"},
                                {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}])])]),
        arrow("UpArrow", 90, [-2, 150]),
        arrow("DownArrow", -90, [-2, -150]),
    ], active=None if active else False)

def shop():
    R = "ShopPopup"
    S = "Content/Safe"
    P = S + "/Preview"
    A = P + "/Actions"
    RP = S + "/Right"
    top = obj("TopBar", [rt(anchor="top-stretch", anchoredPosition=[0, 0], sizeDelta=[0, 110])], [
        obj("CloseSlot", [rt(anchor="top-left", anchoredPosition=[28, -14], size=[84, 84])],
            [{"prefab": "UI/Styles/CloseButton", "name": "CloseButton"}]),
        obj("Title", [rt(anchor="top-left", anchoredPosition=[132, -14], size=[420, 84]),
                      text("SKIN SHOP", 60, align="MiddleLeft", outline="#1B3F99")]),
        chip("CoinBar", "CoinBarControllerTolvik", "coinText", S + "/TopBar/CoinBar", "UI/Icons/Coin", "#FFB300",
             rt(anchor="top-right", anchoredPosition=[-300, -26], size=[200, 58])),
        chip("GemBar", "GemBarControllerTolvik", "gemText", S + "/TopBar/GemBar", "UI/Icons/Gem", "#19B5FE",
             rt(anchor="top-right", anchoredPosition=[-40, -26], size=[200, 58])),
    ])
    actions = obj("Actions", [rt(anchor="bottom", anchoredPosition=[0, 18], size=[450, 92])], [
        big_button("RandomButton", A + "/RandomButton", "#3CCB5A", rt(anchor="left", anchoredPosition=[0, 0], size=[218, 92]),
                   "UI/Icons/Coin", "2000", icon_tint="#FFE27A", active=False),
        big_button("AddCoinButton", A + "/AddCoinButton", "#FF9F1C", rt(anchor="right", anchoredPosition=[0, 0], size=[218, 92]),
                   "UI/Icons/Video", "+500", active=False),
        big_button("GemButton", A + "/GemButton", "#1FA7F2", rt(anchor="left", anchoredPosition=[0, 0], size=[218, 92]),
                   "UI/Icons/Gem", "0", label_name="Price", active=False),
        big_button("VideoButton", A + "/VideoButton", "#FF9F1C", rt(anchor="right", anchoredPosition=[0, 0], size=[218, 92]),
                   "UI/Icons/Video", "0/0", label_name="Count", active=False),
        big_button("EquipButton", A + "/EquipButton", "#3CCB5A", rt(anchor="center", anchoredPosition=[0, 0], size=[300, 92]),
                   None, "EQUIP", active=False, size=40),
        obj("Equipped", [rt(anchor="center", anchoredPosition=[0, 0], size=[300, 84]), img("#14204AC8", "UI/Sprites/Pill", True, raycast=False)], [
            icon("Icon", "UI/Icons/Check", rt(anchor="left", anchoredPosition=[26, 0], size=[44, 44]), "#7CF29A"),
            label("Label", "EQUIPPED", 34, rt(stretch=True, offsetMin=[76, 6], offsetMax=[-20, -2]))], active=False),
    ])
    preview = obj("Preview", [rt(anchor="top-left", anchoredPosition=[36, -116], size=[470, 580])], [
        obj("Frame", [rt(stretch=True), img("#1B3F99", "UI/Sprites/Panel", True, 2.0, raycast=False)]),
        obj("Backdrop", [rt(stretch=10), img("#8FD3FF", "UI/Sprites/Backdrop", raycast=False)]),
        obj("Rays", [rt(anchor="center", anchoredPosition=[0, 40], size=[520, 520]), img("#FFFFFF40", "UI/Sprites/Glow", raycast=False)]),
        obj("Floor", [rt(anchor="bottom", anchoredPosition=[0, 104], size=[330, 92]), img("#1B3F9966", "UI/Sprites/Glow", raycast=False)]),
        obj("Picture", [rt(stretch=10), img("#FFFFFF", raycast=False)]),
        obj("DragArea", [rt(stretch=10), img("#FFFFFF01"), {"type": "ShopRotateInputControllerTolvik"}]),
        obj("Hint", [rt(anchor="top", anchoredPosition=[0, -20], size=[300, 30]), text("Drag to turn", 22, "#FFFFFFB0")]),
        actions,
    ])
    skin_tab, skin_pair = tab_pair("SkinTab", RP + "/Tabs", "SKINS", rt(anchor="left", anchoredPosition=[0, 0], size=[338, 74]), "#1B3F99", "#FFB300", 34)
    hammer_tab, hammer_pair = tab_pair("HammerTab", RP + "/Tabs", "HAMMERS", rt(anchor="right", anchoredPosition=[0, 0], size=[338, 74]), "#1B3F99", "#FFB300", 34)
    fam = []
    pairs = {}
    for i, (n, t) in enumerate([("CrewTab", "SPACE CREW"), ("BuilderTab", "BUILDERS"), ("CreatureTab", "CREATURES")]):
        o, pr = tab_pair(n, RP + "/Families", t, rt(anchor="left", anchoredPosition=[i * 230, 0], size=[216, 58]), "#2A63D6", "#FF7A45", 26)
        fam.append(o)
        pairs[n] = pr
    right = obj("Right", [rt(anchor="top-right", anchoredPosition=[-36, -116], size=[700, 580])], [
        obj("Tabs", [rt(anchor="top-stretch", anchoredPosition=[0, 0], sizeDelta=[0, 74])], [skin_tab, hammer_tab]),
        obj("Families", [rt(anchor="top-stretch", anchoredPosition=[4, -86], sizeDelta=[0, 58])], fam),
        obj("Grid", [rt(stretch=True, offsetMin=[0, 0], offsetMax=[0, -154]), img("#14204A99", "UI/Sprites/Panel", True, 2.0, raycast=False)], [
            grid_group("SkinGroup", RP + "/Grid", True),
            grid_group("HammerGroup", RP + "/Grid", False),
        ]),
    ])
    ctrl = {
        "type": "ShopUIControllerTolvik", "UILayer": "Menu", "effect": "", "demo": P,
        "closeButton": S + "/TopBar/CloseSlot/CloseButton",
        "skinButton": skin_pair, "hammerButton": hammer_pair,
        "amongButton": pairs["CrewTab"], "roboxButton": pairs["BuilderTab"], "pokemonButton": pairs["CreatureTab"],
        "equipButton": A + "/EquipButton", "equippedButton": A + "/Equipped",
        "gemUnlockButton": A + "/GemButton", "gemPriceText": A + "/GemButton/Price",
        "adsUnlockButton": A + "/VideoButton", "videoPriceText": A + "/VideoButton/Count",
        "randomUnlockButton": A + "/RandomButton", "addCoinButton": A + "/AddCoinButton",
        "skinGroup": RP + "/Grid/SkinGroup", "skinItemParent": RP + "/Grid/SkinGroup/Scroll/Viewport/Content",
        "hammerGroup": RP + "/Grid/HammerGroup", "hammerItemParent": RP + "/Grid/HammerGroup/Scroll/Viewport/Content",
        "shopItemPrefab": "UI/ShopItem",
    }
    preview["components"].append({"type": "ShopDemoControllerTolvik", "rotateImage": P + "/DragArea", "previewImage": P + "/Picture",
                                  "rotateSpeed": 0.25, "thresold": 0.5, "renderSize": [450, 560], "cameraOffset": [0, 1.75, -9.4], "lookOffset": [0, 1.12, 0]})
    root = obj(R, [rt(stretch=True), img("#3D86F5", "UI/Sprites/Backdrop"), ctrl,
                   {"type": "PopupEffectControllerTolvik", "target": "Content", "time": 0.35, "startPos": 720}], [
        obj("Glow", [rt(anchor="center", anchoredPosition=[0, 120], size=[1400, 900]), img("#FFFFFF38", "UI/Sprites/Glow", raycast=False)]),
        obj("Content", [rt(stretch=True)], [
            obj("Safe", [rt(stretch=True), {"type": "UpdateCanvasSafeSize"}], [top, preview, right])]),
    ])
    del ctrl["effect"]
    return {"root": root}

def shop_item():
    return {"root": obj("ShopItem", [
        rt(size=[140, 150]), img("#FFFFFF00"),
        {"type": "ButtonScaleEffectControllerTolvik", "zoomInScale": 0.92, "zoomSpeed": 0.5},
        {"type": "ShopItemControllerTolvik", "itemIcon": "Card/Icon", "selectedFrame": "Selected",
         "curUseTick": "Tick", "lockIcon": "Lock"}], [
        obj("Selected", [rt(stretch=-7), img("#FFD54A", "UI/Sprites/Panel", True, 2.0, raycast=False)], active=False),
        obj("Card", [rt(stretch=True), img("#FFFFFF", "UI/Sprites/Panel", True, 2.6, raycast=False)], [
            obj("Back", [rt(stretch=7), img("#CFE8FF", "UI/Sprites/Panel", True, 3.0, raycast=False)]),
            obj("Icon", [rt(stretch=9), img("#FFFFFF", raycast=False, preserve=True)]),
        ]),
        obj("Lock", [rt(stretch=True)], [
            obj("Dim", [rt(stretch=7), img("#14204A66", "UI/Sprites/Panel", True, 3.0, raycast=False)]),
            obj("Badge", [rt(anchor="bottom-right", anchoredPosition=[-6, 6], size=[46, 46]), img("#14204A", "UI/Sprites/Circle", raycast=False)],
                [obj("Icon", [rt(stretch=9), img("#FFFFFF", "UI/Icons/Lock", raycast=False, preserve=True)])]),
        ], active=False),
        obj("Tick", [rt(anchor="top-right", anchoredPosition=[-6, -6], size=[46, 46]), img("#3CCB5A", "UI/Sprites/Circle", raycast=False)],
            [obj("Icon", [rt(stretch=9), img("#FFFFFF", "UI/Icons/Check", raycast=False, preserve=True)])], active=False),
    ])}

def skin_roll():
    W = "Content/Window"
    ST = W + "/Strip"
    P = 9
    spacing = 116
    slots = [obj("S%d" % k, [rt(anchor="center", anchoredPosition=[(k - 4) * spacing, 0], size=[10, 10])]) for k in range(P)]
    items = []
    for k in range(P - 1):
        items.append(obj("I%d" % k, [rt(anchor="center", anchoredPosition=[(k - 4) * spacing, 0], size=[108, 108]),
                                      {"type": "RollItemControllerTolvik", "skinIcon": ST + "/Items/I%d/Icon" % k}], [
            obj("Card", [rt(stretch=True), img("#FFFFFF", "UI/Sprites/Panel", True, 3.0, raycast=False)]),
            obj("Back", [rt(stretch=6), img("#CFE8FF", "UI/Sprites/Panel", True, 3.5, raycast=False)]),
            obj("Icon", [rt(stretch=7), img("#FFFFFF", raycast=False, preserve=True)]),
        ]))
    strip = obj("Strip", [rt(anchor="center", anchoredPosition=[0, -10], size=[820, 150]),
                          img("#14204A", "UI/Sprites/Panel", True, 2.0, raycast=False), {"type": "RectMask"},
                          {"type": "HorizontalSpinControllerTolvik", "moveTime": 40,
                           "movePos": [ST + "/Slots/S%d" % k for k in range(P)],
                           "spinItem": [ST + "/Items/I%d" % k for k in range(P - 1)]}], [
        obj("Slots", [rt(stretch=True)], slots),
        obj("Items", [rt(stretch=True)], items),
        obj("Line", [rt(anchor="center", anchoredPosition=[0, 0], size=[124, 150])], [
            obj("Top", [rt(anchor="top", anchoredPosition=[0, 0], size=[124, 8]), img("#FFD54A", raycast=False)]),
            obj("Bottom", [rt(anchor="bottom", anchoredPosition=[0, 0], size=[124, 8]), img("#FFD54A", raycast=False)]),
            obj("Left", [rt(anchor="left", anchoredPosition=[0, 0], size=[6, 150]), img("#FFD54A", raycast=False)]),
            obj("Right", [rt(anchor="right", anchoredPosition=[0, 0], size=[6, 150]), img("#FFD54A", raycast=False)]),
        ]),
    ])
    window = obj("Window", [rt(anchor="center", anchoredPosition=[0, 0], size=[900, 400])], [
        {"prefab": "UI/Styles/Panel", "name": "Panel"},
        obj("TitleSlot", [rt(anchor="top", anchoredPosition=[0, 40], size=[440, 84])],
            [{"prefab": "UI/Styles/Title", "name": "Title", "components": [{"type": "UIStyleLabel", "text": "LUCKY ROLL"}]}]),
        strip,
        obj("Pointer", [rt(anchor="center", anchoredPosition=[0, 84], size=[44, 44]), img("#FF7A45", "UI/Icons/ChevronRight", raycast=False, preserve=True)],
            rotation=[0, 0, -90]),
        obj("Hint", [rt(anchor="bottom", anchoredPosition=[0, 34], size=[700, 44]),
                     text("Rolling for a new look...", 30, "#1B3F99")]),
    ])
    root = obj("SkinRollPopup", [rt(stretch=True), img("#000000A8"),
                                 {"type": "SkinRollPopupControllerTolvik", "UILayer": "Popup", "spinControl": ST, "getLine": ST + "/Line"}],
               [obj("Content", [rt(stretch=True)], [window])])
    return {"root": root}

import sys
out = sys.argv[1]
for name, fn in [("ShopPopup", shop), ("ShopItem", shop_item), ("SkinRollPopup", skin_roll)]:
    with open(out + "/" + name + ".json", "w") as f:
        json.dump(fn(), f, indent=1)
        f.write("\n")
