#!/usr/bin/env bash
# Pictures, video and Flash, each into a spot of its own: a picture made by the test chosen in
# the picture explorer of the editor page for the pictures effect; a movie chosen in the movie
# explorer for the video effect, extracted in the extractor window with its progress seen; a
# Flash movie chosen in the Flash explorer, extracted. The frames land in the spots and the
# saved file keeps them lit, as many as the movies have.
source "$(dirname "$0")/lib.sh"
j_begin
# The explorers open at the home folder. The movie is long enough for its extraction to be
# watched: 4000 frames of 40 ms.
movie_frames=4000
# Messages group their counts as the language does: English writes the movie's "4,000"
# under its preview and in the editor's frame count.
movie_frames_text="4,000"
"$J_BIN/vx5journeytool" png "$J_HOME/picture.png" 64 16
"$J_BIN/vx5journeytool" avi "$J_HOME/movie.avi" $movie_frames
"$J_BIN/vx5journeytool" swf "$J_HOME/flash.swf"
j_start_vx5 4 1
j_requires '.class=="TfrmEffect" and .name=="FRM50"' "the pictures tile of the main page"

j_step "two more spots, one for each kind of movie"
j_click acAddSpot
j_click acAddSpot
j_await_rows lvSpots 3

j_step "the pictures effect with a picture chosen in the picture explorer"
j_click_cell lvSpots 0
j_scroll_into_view FRM50 sbEffects
j_click FRM50
j_await "the editor page" '.name=="pEditorPage" and .vw > 0'
j_await "the picture in the explorer's list" '.kind=="cell" and .text=="picture.png"'
line=$(j_entry_where "picture.png" '.kind=="cell" and .text=="picture.png"')
# shellcheck disable=SC2046
j_click_at $(j_center "$line")
j_click FRM0
j_await "the generated frames in the editor preview" '.name=="lbFramesCount" and .vw > 0 and (.text | test("[1-9]"))'
picture_frames=$(j_number lbFramesCount)
j_shot picture-preview
j_click fMain/Button1
j_await "the picture's frames in the first spot" ".name==\"lbFrameCount\" and .text == \"$picture_frames\""
j_shot picture-in-spot

j_step "the video effect for the second spot: the movie chosen in the movie explorer"
j_click_cell lvSpots 1
j_scroll_into_view FRM70 sbEffects
j_click FRM70
j_await "the movie explorer on the editor page" '.name=="MovieExplorer" and .vw > 0'
line=$(j_entry_where "movie.avi" '.kind=="cell" and .win=="fMain" and .text=="movie.avi"')
# shellcheck disable=SC2046
j_click_at $(j_center "$line")
j_await "the movie's length under its preview" ".name==\"lbMovieInfo\" and (.text | contains(\"frames: $movie_frames_text \"))"
j_shot movie-chosen

j_step "extracted in the extractor window, its progress seen on the way"
j_expect fSimpleContentExtractor
j_click FRM0
j_await "the extraction under way" \
  ".win==\"fSimpleContentExtractor\" and .name==\"pbProgress\" and .maximum==$movie_frames and .value > 0 and .value < .maximum"
j_shot movie-extracting
j_step "extracting: $(jq -r 'select(.win=="fSimpleContentExtractor" and .name=="pbProgress") | "\(.value) of \(.maximum)"' "$J_LAST" | head -n1) frames"
J_WAIT=60 j_await_gone fSimpleContentExtractor
j_await "the movie's frames in the editor preview" ".name==\"lbFramesCount\" and .vw > 0 and (.text | endswith(\" $movie_frames_text\"))"
j_shot movie-preview
j_click fMain/Button1
j_await "the movie's frames in the second spot" ".name==\"lbFrameCount\" and .text == \"$(( picture_frames + movie_frames ))\""
j_shot movie-in-spot

j_step "the Flash effect for the third spot: the Flash movie chosen in the Flash explorer"
j_click_cell lvSpots 2
j_scroll_into_view FRM60 sbEffects
j_click FRM60
j_await "the Flash explorer on the editor page" '.name=="SWFExplorer" and .vw > 0'
line=$(j_entry_where "flash.swf" '.kind=="cell" and .win=="fMain" and .text=="flash.swf"')
# shellcheck disable=SC2046
j_click_at $(j_center "$line")
j_await "the Flash movie's length under its preview" '.name=="lbSWFInfo" and .text != ""'
j_shot flash-chosen
j_expect fSimpleContentExtractor
j_click FRM0
J_WAIT=60 j_await_gone fSimpleContentExtractor
j_await "the Flash movie's frames in the editor preview" '.name=="lbFramesCount" and .vw > 0 and (.text | test("[1-9]"))'
flash_frames=$(j_number lbFramesCount)
j_shot flash-preview
j_click fMain/Button1
j_await "the Flash frames in the third spot" \
  ".name==\"lbFrameCount\" and .text == \"$(( picture_frames + movie_frames + flash_frames ))\""
j_shot flash-in-spot

j_step "saved: each spot holds its frames, lit"
j_save_as "$J_DOCS/media.krvvx5"
summary=$(j_summary "$J_DOCS/media.krvvx5")
j_expect_eq "frames in the file, spot by spot" "$picture_frames $movie_frames $flash_frames" \
  "$(jq -r '[.spots[].frames | length] | map(tostring) | join(" ")' <<<"$summary")"
for spot in 0 1 2; do
  lit=$(jq ".spots[$spot].frames | map(.lit) | max" <<<"$summary")
  [ "$lit" -gt 0 ] || j_fail "the frames of spot $(( spot + 1 )) are dark"
done
# The movie's frames keep its frame time (25 a second) and differ from one another.
j_expect_eq "the movie's frame times" "[40]" "$(jq -c '[.spots[1].frames[].time] | unique' <<<"$summary")"
[ "$(jq '[.spots[1].frames[].md5] | unique | length' <<<"$summary")" -gt 1 ] || j_fail "the movie's frames are all alike"
j_expect_eq "Flash frames of the movie's rate (10 a second)" "[100]" "$(jq -c '[.spots[2].frames[].time] | unique' <<<"$summary")"
j_menu Plik1 acClose
j_wait_exit vx5
j_end
