#!/usr/bin/env python3
"""Free-game figures over the whole archipelago: time to the first frame, the mean
frame time with the player on each island (120 frames each) and resident memory.

    python3 tools/worldgen/world_bench.py build/test/app/saltmarrow --headless --automation --mission 0 --data-dir DIR
    xvfb-run -s "-screen 0 1280x720x24" python3 tools/worldgen/world_bench.py build/test/app/saltmarrow --automation --mission 0 --data-dir DIR
"""
import json,subprocess,sys,time
t0=time.time()
p=subprocess.Popen(sys.argv[1:],stdin=subprocess.PIPE,stdout=subprocess.PIPE,stderr=subprocess.DEVNULL,text=True)
def ask(**r):
    p.stdin.write(json.dumps(r)+"\n");p.stdin.flush();return json.loads(p.stdout.readline())
ask(cmd="step",frames=1)
load=time.time()-t0
ask(cmd="step",frames=60)
# free game, the player on each island in turn: frame time over 120 frames there
import os
lay=json.load(open(os.path.join(os.path.dirname(__file__), '..', '..', 'assets', 'Terrain', 'Archipelago.layout.json')))
res=[]
for isl in lay['islands']:
    m=isl['landmarks'][0]['position']
    ask(cmd="set",object="/Player",component="Transform",field="position",value=[m[0],m[1]+1,m[2]])
    ask(cmd="step",frames=30)
    t=time.time(); ask(cmd="step",frames=120); dt=(time.time()-t)/120*1000
    res.append((isl['name'],round(dt,2)))
rss=open('/proc/%d/status'%p.pid).read().split('VmRSS:')[1].split('\n')[0].strip()
print("load(first frame) %.2fs"%load, res, "RSS", rss)
ask(cmd="quit")
