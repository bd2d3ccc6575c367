#!/usr/bin/env bash
# Makes the intro clip data/intro.webm (15 s, 640x360, 30 fps, VP9 + Opus) from the ffmpeg
# command line's own generators: no outside images or sounds. Only needed to change the clip;
# the game and its tests read the committed file and never need the ffmpeg command.
#   apt-get install -y --no-install-recommends ffmpeg
#   scripts/make-intro.sh [OUTPUT]          (default: data/intro.webm next to this script)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../data/intro.webm}"
font_dir=/usr/share/fonts/truetype/dejavu
bold="$font_dir/DejaVuSans-Bold.ttf"
serif="$font_dir/DejaVuSerif.ttf"
for f in "$bold" "$serif"; do
  [ -f "$f" ] || { echo "make-intro: missing font $f (package fonts-dejavu-core)" >&2; exit 1; }
done
command -v ffmpeg >/dev/null || { echo "make-intro: needs the ffmpeg command" >&2; exit 1; }

seconds=15

# Picture: a dark ash-coloured field with drifting grain, a train light sweeping the platform,
# then the title, the line and the call, each fading in and out.
fade() {  # alpha of a caption shown from $1 to $2 seconds with 0.8 s fades
  echo "if(lt(t,$1),0,if(lt(t,$1+0.8),(t-$1)/0.8,if(lt(t,$2-0.8),1,if(lt(t,$2),($2-t)/0.8,0))))"
}
video="color=c=0x140e0c:s=640x360:r=30:d=$seconds,format=yuv420p,noise=alls=5:allf=t[field];"
video+="color=c=0xd8c8a0@0.6:s=220x6:r=30:d=$seconds,format=yuva420p[light];"
video+="[field][light]overlay=x='-220+mod(t*260,1100)':y=250:enable='between(t,0.5,9.5)'"
video+=",drawbox=x=0:y=262:w=640:h=2:color=0x5a4a40@0.8:t=fill"
video+=",drawtext=fontfile=$bold:text='ASHGRAVE':fontsize=78:fontcolor=0xe8dcc8:x=(w-text_w)/2:y=110:alpha='$(fade 0.6 6.0)'"
video+=",drawtext=fontfile=$serif:text='the last station on the line':fontsize=24:fontcolor=0xb0a090:x=(w-text_w)/2:y=200:alpha='$(fade 1.6 6.0)'"
video+=",drawtext=fontfile=$serif:text='The trains still come.':fontsize=30:fontcolor=0xd0c4b0:x=(w-text_w)/2:y=120:alpha='$(fade 6.4 10.0)'"
video+=",drawtext=fontfile=$serif:text='Nobody gets off alive.':fontsize=30:fontcolor=0xd0c4b0:x=(w-text_w)/2:y=165:alpha='$(fade 7.4 10.0)'"
video+=",drawtext=fontfile=$bold:text='HOLD THE LINE':fontsize=64:fontcolor=0xc81c14:x=(w-text_w)/2:y=(h-text_h)/2-20:alpha='$(fade 10.4 14.6)'"
video+=",fade=t=in:st=0:d=0.6,fade=t=out:st=14.2:d=0.8[out0]"

# Sound: a low drone (two sines a fifth apart, slowly beating), wind (filtered brown noise),
# a distant rumble of the train and a heartbeat under the call.
audio="sine=f=55:r=48000:d=$seconds[a1];"
audio+="sine=f=82.6:r=48000:d=$seconds[a2];"
audio+="anoisesrc=c=brown:r=48000:a=0.5:d=$seconds:seed=7,lowpass=f=500,tremolo=f=0.15:d=0.6[wind];"
audio+="anoisesrc=c=pink:r=48000:a=0.6:d=$seconds:seed=11,lowpass=f=160,volume='if(between(t,0.5,9.5),0.9*sin(PI*(t-0.5)/9),0)':eval=frame[train];"
audio+="sine=f=48:r=48000:d=$seconds,volume='if(gte(t,10),if(lt(mod(t,0.9),0.09)+between(mod(t,0.9),0.2,0.27),1.2,0),0)':eval=frame,lowpass=f=120[beat];"
audio+="[a1][a2]amix=inputs=2:normalize=0,volume=0.18,tremolo=f=0.4:d=0.3[drone];"
audio+="[drone][wind][train][beat]amix=inputs=4:normalize=0,alimiter=limit=0.8,"
audio+="afade=t=in:st=0:d=1,afade=t=out:st=13.8:d=1.2,aformat=channel_layouts=stereo[aout]"

ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "$video" \
  -filter_complex "$audio" \
  -map 0:v -map "[aout]" \
  -c:v libvpx-vp9 -b:v 0 -crf 34 -deadline good -cpu-used 2 -row-mt 1 -g 60 -pix_fmt yuv420p \
  -c:a libopus -b:a 48k \
  -t "$seconds" -metadata title="Ashgrave intro" \
  "$out"

size=$(stat -c %s "$out")
echo "make-intro: wrote $out ($size bytes)"
if [ "$size" -gt 1500000 ]; then
  echo "make-intro: the clip is over 1.5 MB; raise -crf" >&2
  exit 1
fi
