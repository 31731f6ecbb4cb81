# Writes content/UI/DemoMenu.json, DemoMapRow.json and Canvas.json (run from content/UI).
import json
def rt(anchor=None, pos=None, size=None, **kw):
    d={"type":"RectTransform"}
    if anchor: d["anchor"]=anchor
    if pos is not None: d["anchoredPosition"]=pos
    if size is not None: d["sizeDelta"]=size
    d.update(kw); return d
def img(sprite=None, color=None, **kw):
    d={"type":"Image"}
    if sprite: d["sprite"]=sprite
    if color: d["color"]=color
    d.update(kw); return d
def text(t, size, color="#FFFFFF", font="UI/Fonts/LeagueSpartan-Bold.otf", **kw):
    d={"type":"Text","text":t,"fontSize":size,"color":color,"font":font}
    d.update(kw); return d
def obj(name, comps, children=None, active=None):
    o={"name":name,"components":comps}
    if children: o["children"]=children
    if active is not None: o["active"]=active
    return o
S="UI/Sprites/"; I="UI/Icons/"
def icon(name, iconname, anchor, pos, size, color="#FFFFFF"):
    return obj(name,[rt(anchor,pos,[size,size]), img(I+iconname,color,raycastTarget=False,preserveAspect=True)])
def button(name, pos, size, color, label, iconname, anchor="center", labelSize=44, interactable=True):
    h=size[1]
    kids=[icon("Icon",iconname,"left",[30, 7],h*0.46),
          obj("Label",[rt("stretch", offsetMin=[h*0.46+30,14], offsetMax=[-24,0]),
                        text(label,labelSize,effect="Shadow",effectColor=[0,0,0,0.28],effectDistance=[0,-3],alignment="MiddleCenter")])]
    b={"type":"Button","pressedScale":0.96}
    if not interactable: b["interactable"]=False
    return obj(name,[rt(anchor,pos,size), img(S+"Button",color,imageType="Sliced"), b],kids)

panel_children=[
  obj("Header",[rt("top-stretch",[0,-30],[0,60]), text("PLAYER",44,"#2B2F55",alignment="MiddleCenter")]),
  obj("NameField",[rt("top",[0,-110],[640,96]), img(S+"Field","#EEF1FF",imageType="Sliced"),
                   {"type":"InputField","textComponent":"Panel/NameField/Text","placeholder":"Panel/NameField/Placeholder","characterLimit":16}],
      [icon("Icon","Edit","left",[22,0],44,"#7A80B8"),
       obj("Placeholder",[rt("stretch",offsetMin=[80,0],offsetMax=[-28,0]), text("Enter your name",36,"#9AA0C8",font="UI/Fonts/DejaVuSans.ttf",alignment="MiddleLeft",wrap=False)]),
       obj("Text",[rt("stretch",offsetMin=[80,0],offsetMax=[-28,0]), text("",38,"#2B2F55",font="UI/Fonts/DejaVuSans-Bold.ttf",alignment="MiddleLeft",wrap=False)])]),
  icon("Star","Star","top",[-296,-246],48,"#FFB020"),
  obj("ProgressTitle",[rt("top",[-60,-246],[400,50]), text("SEASON PASS",34,"#5A5F8F",alignment="MiddleLeft")]),
  obj("Progress",[rt("top",[0,-300],[640,56]), img(S+"Pill","#D9DDF5",imageType="Sliced")],
      [obj("Fill",[rt("stretch",offsetMin=[6,6],offsetMax=[-6,-6]), img(S+"Pill","#FFB020",imageType="Filled",fillMethod="Horizontal",fillAmount=0.5,raycastTarget=False)]),
       obj("Label",[rt("stretch",offsetMin=[0,4]), text("50%",32,"#FFFFFF",alignment="MiddleCenter",effect="Outline",effectColor=[0.6,0.35,0,0.9],effectDistance=[2,2])])]),
  obj("Status",[rt("top",[0,-390],[660,56]), text("Ready, Seeker!",36,"#2B2F55",font="UI/Fonts/Comfortaa-Bold.ttf",alignment="MiddleCenter",bestFit=True,minSize=20,maxSize=36,wrap=False)]),
  button("PlayButton",[0,-450],[640,150],"#34C759","PLAY","Play",anchor="top",labelSize=72),
  button("ShopButton",[-165,-620],[310,110],"#FF8A1F","SHOP","Cart",anchor="top",labelSize=40),
  button("RankedButton",[165,-620],[310,110],"#8C6CFF","RANKED","Lock",anchor="top",labelSize=40,interactable=False),
]
maplist=obj("MapList",[rt("stretch",offsetMin=[24,24],offsetMax=[-24,-100]), img(None,[0,0,0,0]), {"type":"RectMask"},
                       {"type":"ScrollRect","content":"ListCard/MapList/Content","vertical":True,"horizontal":False}],
      [obj("Content",[rt("top-stretch",[0,0],[0,0]),
                      {"type":"VerticalLayoutGroup","spacing":14,"padding":[6,6,6,6],"childControlWidth":True,"childControlHeight":True,"childForceExpandWidth":True},
                      {"type":"ContentSizeFitter","verticalFit":"PreferredSize"}])])
listcard=obj("ListCard",[rt("center",[440,-100],[720,780]), img(S+"Panel","#FFFFFF",imageType="Sliced")],[
  icon("HeaderIcon","Map","top",[-100,-30],52,"#5B7CFA"),
  obj("Header",[rt("top-stretch",[20,-30],[0,60]), text("MAPS",44,"#2B2F55",alignment="MiddleCenter")]),
  maplist])
root={"root":obj("DemoMenu",[rt("stretch"), {"type":"DemoMenuController","rowTemplate":"UI/DemoMapRow"}],[
  obj("Backdrop",[rt("stretch"), img(S+"Backdrop","#4C6EF5",raycastTarget=False)]),
  obj("GlowLeft",[rt("bottom-left",[-300,-360],[1200,1200]), img(S+"Glow",[1,1,1,0.18],raycastTarget=False)]),
  obj("GlowRight",[rt("top-right",[320,320],[1300,1300]), img(S+"Glow",[0.8,0.6,1,0.25],raycastTarget=False)]),
  obj("TopBar",[rt("top-stretch",[0,-24],[0,96])],[
     obj("Coins",[rt("top-left",[40,0],[300,84]), img(S+"Pill",[0.08,0.1,0.3,0.45],imageType="Sliced")],[
        icon("Icon","Coin","left",[10,0],64,"#FFC53D"),
        obj("Amount",[rt("stretch",offsetMin=[86,6],offsetMax=[-24,0]), text("1,250",44,alignment="MiddleLeft")])]),
     obj("SettingsButton",[rt("top-right",[-40,0],[96,96]), img(S+"Circle",[0.08,0.1,0.3,0.45]), {"type":"Button"}],[
        icon("Icon","Settings","center",[0,0],60)]),
  ]),
  obj("Title",[rt("top",[0,-34],[1100,150]), text("HIDE & SEEK",124,"#FFFFFF",alignment="MiddleCenter",effect="Shadow",effectColor=[0.1,0.05,0.35,0.45],effectDistance=[0,-8])]),
  obj("Subtitle",[rt("top",[0,-170],[800,50]), text("T O L V I K",34,"#FFE08A",font="UI/Fonts/Comfortaa-Bold.ttf",alignment="MiddleCenter")]),
  obj("PanelShadow",[rt("center",[-420,-118],[840,870]), img(S+"PanelShadow",[0.05,0.05,0.25,0.75],imageType="Sliced",raycastTarget=False)]),
  obj("Panel",[rt("center",[-420,-100],[760,780]), img(S+"Panel","#FFFFFF",imageType="Sliced")], panel_children),
  obj("ListShadow",[rt("center",[440,-118],[800,870]), img(S+"PanelShadow",[0.05,0.05,0.25,0.75],imageType="Sliced",raycastTarget=False)]),
  listcard,
])}
json.dump(root,open("DemoMenu.json","w"),indent=1)
row={"root":obj("Row",[rt("top-left",[0,0],[600,104]), img(S+"Panel","#F1F3FF",imageType="Sliced",pixelsPerUnitMultiplier=1.6), {"type":"Button","pressedScale":0.98},
                       {"type":"LayoutElement","preferredHeight":104}],[
    obj("Badge",[rt("left",[18,0],[76,76]), img(S+"Circle","#5B7CFA",raycastTarget=False)],[icon("Icon","Map","center",[0,0],46)]),
    obj("Label",[rt("stretch",offsetMin=[116,0],offsetMax=[-80,0]), text("Map",38,"#2B2F55",font="UI/Fonts/DejaVuSans-Bold.ttf",alignment="MiddleLeft",wrap=False)]),
    icon("Arrow","ChevronRight","right",[-18,0],52,"#9AA0C8"),
    obj("Lock",[rt("right",[-78,0],[44,44]), img(I+"Lock","#B0B5D8",raycastTarget=False,preserveAspect=True)],active=False),
])}
json.dump(row,open("DemoMapRow.json","w"),indent=1)
canvas={"root":obj("UICanvas",[{"type":"RectTransform"},{"type":"Canvas","sortingOrder":0},{"type":"CanvasScaler","referenceResolution":[1920,1080],"match":0.5}])}
json.dump(canvas,open("Canvas.json","w"),indent=1)
