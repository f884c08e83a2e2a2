<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ja_JP">
<context>
    <name>Autostart</name>
    <message>
        <source>ログイン時の起動を変更できませんでした: %1: %2</source>
        <translation>Could not change the start at login: %1: %2</translation>
    </message>
    <message>
        <source>フォルダを作成できません。</source>
        <translation>Can&apos;t create the folder.</translation>
    </message>
</context>
<context>
    <name>Clock</name>
    <message>
        <source>クリックが時計を通り抜けるようになり、時計のメニューは開けなくなります。元に戻すには、次のコマンドを実行してください。
velmora --click-through=off</source>
        <translation>Clicks will pass through the clock, and its menu can no longer be opened. To turn this off again, run:
velmora --click-through=off</translation>
    </message>
    <message>
        <source>文字盤を透かすには、コンポジットマネージャーが必要です。動いていないため、文字盤は不透明のままです。</source>
        <translation>A see-through face needs a compositing manager. None is running, so the face stays opaque.</translation>
    </message>
</context>
<context>
    <name>ClockMenu</name>
    <message>
        <source>針の色の変更</source>
        <translation>Hand colour…</translation>
    </message>
    <message>
        <source>文字盤の色変更</source>
        <translation>Dial colour…</translation>
    </message>
    <message>
        <source>画像ファイルの変更</source>
        <translation>Change pictures…</translation>
    </message>
    <message>
        <source>文字盤を指定する</source>
        <translation>Choose dial face…</translation>
    </message>
    <message>
        <source>オプション</source>
        <translation>Options…</translation>
    </message>
    <message>
        <source>ログイン時に起動</source>
        <translation>Start at login</translation>
    </message>
    <message>
        <source>バージョン</source>
        <translation>About Velmora</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>ログイン時に起動するプログラムが見つかりません。選ぶと、このプログラムを起動するように直します。</source>
        <translation>The program to start at login is gone. Choose this to start this program instead.</translation>
    </message>
    <message>
        <source>カレンダー</source>
        <translation>Calendar</translation>
    </message>
</context>
<context>
    <name>ClockWindow</name>
    <message>
        <source>%1時%2分</source>
        <translation>%1:%2</translation>
    </message>
    <message>
        <source>%1秒</source>
        <translation>:%1</translation>
    </message>
</context>
<context>
    <name>ColourTable</name>
    <message>
        <source>白色</source>
        <translation>White</translation>
    </message>
    <message>
        <source>青色</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>赤色</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>緑色</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>黄色</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>黒色</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>空色</source>
        <translation>Sky blue</translation>
    </message>
    <message>
        <source>灰色(暗)</source>
        <translation>Dark grey</translation>
    </message>
    <message>
        <source>灰色</source>
        <translation>Grey</translation>
    </message>
    <message>
        <source>灰色(明)</source>
        <translation>Light grey</translation>
    </message>
    <message>
        <source>濃緑色</source>
        <translation>Dark green</translation>
    </message>
    <message>
        <source>栗色</source>
        <translation>Maroon</translation>
    </message>
    <message>
        <source>濃紺色</source>
        <translation>Navy</translation>
    </message>
    <message>
        <source>黄緑色</source>
        <translation>Yellow-green</translation>
    </message>
    <message>
        <source>紫色</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>銀色</source>
        <translation>Silver</translation>
    </message>
    <message>
        <source>暗青緑色</source>
        <translation>Dark teal</translation>
    </message>
    <message>
        <source>赤紫色</source>
        <translation>Magenta</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>お好みの画像の上に針を描く、デスクトップのアナログ時計。</source>
        <translation>An analog clock on the desktop, over a picture of your choice.</translation>
    </message>
    <message>
        <source>保存された位置ではなく、プライマリ画面の左上に時計を表示します。</source>
        <translation>Shows the clock in the top-left corner of the primary screen, not at its saved place.</translation>
    </message>
    <message>
        <source>ログイン時の起動を on (有効) または off (無効) にして終了します。</source>
        <translation>Turns the start at login on or off, then exits.</translation>
    </message>
    <message>
        <source>この説明を表示して終了します。</source>
        <translation>Shows this help and exits.</translation>
    </message>
    <message>
        <source>Qt のオプションも含めた説明を表示して終了します。</source>
        <translation>Shows this help with Qt&apos;s own options too, and exits.</translation>
    </message>
    <message>
        <source>バージョンを表示して終了します。</source>
        <translation>Shows the version and exits.</translation>
    </message>
    <message>
        <source>書き込みエラー</source>
        <translation>write error</translation>
    </message>
    <message>
        <source>使い方は velmora --help で表示します。</source>
        <translation>See velmora --help.</translation>
    </message>
    <message>
        <source>--%1 と --%2 は同時に指定できません。</source>
        <translation>--%1 and --%2 can&apos;t go together.</translation>
    </message>
    <message>
        <source>時計の形を square (四角) か round (丸) にします。</source>
        <translation>Makes the clock square or round.</translation>
    </message>
    <message>
        <source>時計の不透明度 (%) を 20 から 100 で指定します。</source>
        <translation>Sets the clock&apos;s opacity in percent, 20 to 100.</translation>
    </message>
    <message>
        <source>時計を他のウィンドウの下に表示するかを on か off で指定します。</source>
        <translation>Keeps the clock below other windows (on) or not (off).</translation>
    </message>
    <message>
        <source>クリックが時計を通り抜けるかを on か off で指定します。</source>
        <translation>Lets clicks pass through the clock (on) or not (off).</translation>
    </message>
    <message>
        <source>時計の大きさ (%) を 50 から 400 で指定します。</source>
        <translation>Sets the clock&apos;s size in percent, 50 to 400.</translation>
    </message>
    <message>
        <source>文字盤の不透明度 (%) を 20 から 100 で指定します。</source>
        <translation>Sets the face&apos;s opacity in percent, 20 to 100.</translation>
    </message>
    <message>
        <source>不明な引数です: %1。</source>
        <translation>Unknown argument: %1.</translation>
    </message>
    <message>
        <source>--autostart には on か off を指定してください: %1。</source>
        <translation>--autostart takes on or off: %1.</translation>
    </message>
    <message>
        <source>--%1 には %2 を指定してください: %3。</source>
        <translation>--%1 takes %2: %3.</translation>
    </message>
    <message>
        <source>写真の縦横比を保つかを on か off で指定します。</source>
        <translation>Whether the photo keeps its shape: on or off.</translation>
    </message>
    <message>
        <source>針をなめらかに描くかを on か off で指定します。</source>
        <translation>Whether the hands are drawn smooth: on or off.</translation>
    </message>
</context>
<context>
    <name>DialColourDialog</name>
    <message>
        <source>針の色</source>
        <translation>Dial colour</translation>
    </message>
    <message>
        <source>適用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DisplayMenu</name>
    <message>
        <source>表示</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>大きさ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>形</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>四角</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>丸</source>
        <translation>Round</translation>
    </message>
    <message>
        <source>不透明度</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>他のウィンドウの下に表示</source>
        <translation>Below other windows</translation>
    </message>
    <message>
        <source>クリックを透過</source>
        <translation>Click-through</translation>
    </message>
    <message>
        <source>文字盤の不透明度</source>
        <translation>Face opacity</translation>
    </message>
    <message>
        <source>写真の縦横比を保つ</source>
        <translation>Keep the photo&apos;s shape</translation>
    </message>
    <message>
        <source>なめらかな針</source>
        <translation>Smooth hands</translation>
    </message>
</context>
<context>
    <name>FileLock</name>
    <message>
        <source>ロックファイル %1 はプロセス %2 (%3) が持っています。</source>
        <translation>Process %2 (%3) holds the lock file %1.</translation>
    </message>
    <message>
        <source>ロックファイル %1 は他のプロセスが持っています。</source>
        <translation>Another process holds the lock file %1.</translation>
    </message>
    <message>
        <source>ロックファイル %1 がフォルダーです。</source>
        <translation>The lock file %1 is a folder.</translation>
    </message>
    <message>
        <source>ロックファイル %1 がシンボリックリンクです。</source>
        <translation>The lock file %1 is a symbolic link.</translation>
    </message>
    <message>
        <source>ロックファイル %1 が通常のファイルではありません。</source>
        <translation>The lock file %1 is not a regular file.</translation>
    </message>
    <message>
        <source>ロックファイル %1 を作成できません（フォルダーに書き込めません）。</source>
        <translation>Can&apos;t create the lock file %1 (its folder is not writable).</translation>
    </message>
    <message>
        <source>ロックファイル %1 を作成できません（フォルダーがありません）。</source>
        <translation>Can&apos;t create the lock file %1 (its folder does not exist).</translation>
    </message>
    <message>
        <source>ロックファイル %1 を作成できません（%2）。</source>
        <translation>Can&apos;t create the lock file %1 (%2).</translation>
    </message>
</context>
<context>
    <name>HandColourDialog</name>
    <message>
        <source>針の色</source>
        <translation>Hand colour</translation>
    </message>
    <message>
        <source>適用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>HeifFile</name>
    <message>
        <source>%1 ファイルが壊れているか、途中で切れています。</source>
        <translation>The %1 file is damaged or cut short.</translation>
    </message>
    <message>
        <source>画像が大きすぎます。読み込めるのは一辺 %1 ピクセルまでです。</source>
        <translation>The picture is too large. Pictures up to %1 pixels on a side can be read.</translation>
    </message>
    <message>
        <source>この %1 ファイルの形式には対応していません。</source>
        <translation>This kind of %1 file is not supported.</translation>
    </message>
    <message>
        <source>%1 ファイルが大きすぎます（%2 MB）。読み込めるのは %3 MB までです。</source>
        <translation>The %1 file is too large (%2 MB). Files up to %3 MB can be read.</translation>
    </message>
    <message>
        <source>この %1 ファイルは動画だけで、静止画を含んでいません。</source>
        <translation>This %1 file holds only a video, with no still picture.</translation>
    </message>
    <message>
        <source>画像が大きすぎます（%1 × %2 ピクセル）。読み込めるのは %3 メガピクセルまでです。</source>
        <translation>The picture is too large (%1 × %2 pixels). Pictures up to %3 megapixels can be read.</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>オプション</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>画像サイズをフォームに合わせて表示する</source>
        <translation>Fit the picture to the clock</translation>
    </message>
    <message>
        <source>画像の上に文字盤を出す</source>
        <translation>Show the dial over the picture</translation>
    </message>
    <message>
        <source>針と文字盤の色を同じにする</source>
        <translation>Hands and dial in the same colour</translation>
    </message>
    <message>
        <source>針と文字盤を消す</source>
        <translation>Hide the hands and the dial</translation>
    </message>
    <message>
        <source>画像の中央を表示</source>
        <translation>Show the centre of the picture</translation>
    </message>
    <message>
        <source>常に前に表示</source>
        <translation>Always on top</translation>
    </message>
    <message>
        <source>秒針を表示しない</source>
        <translation>Hide the second hand</translation>
    </message>
    <message>
        <source>オリジナルの文字盤を使う</source>
        <translation>Use an original dial face</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>OriginalDialDialog</name>
    <message>
        <source>オリジナル文字盤</source>
        <translation>Original Dial Faces</translation>
    </message>
    <message>
        <source>ファイルを選択</source>
        <translation>Load a dial face from a file</translation>
    </message>
    <message>
        <source>文字盤 1</source>
        <translation>Dial face 1</translation>
    </message>
    <message>
        <source>文字盤 2</source>
        <translation>Dial face 2</translation>
    </message>
    <message>
        <source>文字盤 3</source>
        <translation>Dial face 3</translation>
    </message>
    <message>
        <source>画像ファイルの文字盤</source>
        <translation>Dial face from a file</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>選択ファイルの消去</source>
        <translation>Remove the dial face from a file</translation>
    </message>
</context>
<context>
    <name>PictureCache</name>
    <message>
        <source>通常のファイルではありません。</source>
        <translation>It is not a regular file.</translation>
    </message>
</context>
<context>
    <name>PictureChooser</name>
    <message>
        <source>%1 画像</source>
        <translation>%1 pictures</translation>
    </message>
    <message>
        <source>すべての画像</source>
        <translation>All pictures</translation>
    </message>
    <message>
        <source>すべてのファイル</source>
        <translation>All files</translation>
    </message>
</context>
<context>
    <name>PictureDecoder</name>
    <message>
        <source>画像が大きすぎます（%1 × %2 ピクセル）。表示できるのは 16384 × 16384 ピクセルまでです。</source>
        <translation>The picture is too large (%1 × %2 pixels). The clock shows pictures of up to 16384 × 16384 pixels.</translation>
    </message>
    <message>
        <source>画像が空です。</source>
        <translation>The picture is empty.</translation>
    </message>
    <message>
        <source>%1 画像はこの大きさ（%2 × %3 ピクセル）では読めません。この形式は全体を一度に読むため、%4 × %4 ピクセル相当までです。</source>
        <translation>A %1 picture this large (%2 × %3 pixels) can&apos;t be read. This format is read whole, so it can be read up to the size of %4 × %4 pixels.</translation>
    </message>
    <message>
        <source>%1 画像が壊れているか、途中で切れています（%2）。</source>
        <translation>The %1 picture is damaged or cut short (%2).</translation>
    </message>
</context>
<context>
    <name>PictureKind</name>
    <message>
        <source>%1 画像が壊れているか、途中で切れています。</source>
        <translation>The %1 picture is damaged or cut short.</translation>
    </message>
    <message>
        <source>%1 画像を読むには %2 パッケージが必要です。</source>
        <translation>Reading %1 pictures needs the package %2.</translation>
    </message>
    <message>
        <source>%1 画像を読む部品（libheif による読み込み）が、この Velmora には組み込まれていません。</source>
        <translation>This Velmora was built without the part that reads %1 pictures (the reader on libheif).</translation>
    </message>
    <message>
        <source>%1 画像を読めるパッケージはありません。PNG や JPEG に変換してください。</source>
        <translation>No package reads %1 pictures. Please convert the picture to PNG or JPEG.</translation>
    </message>
    <message>
        <source>画像の形式がわかりません。</source>
        <translation>The picture&apos;s format is not known.</translation>
    </message>
</context>
<context>
    <name>PictureListDialog</name>
    <message>
        <source>画像ファイル</source>
        <translation>Picture files</translation>
    </message>
    <message>
        <source>画像ファイル 1</source>
        <translation>Picture file 1</translation>
    </message>
    <message>
        <source>画像ファイル 2</source>
        <translation>Picture file 2</translation>
    </message>
    <message>
        <source>画像ファイル 3</source>
        <translation>Picture file 3</translation>
    </message>
    <message>
        <source>画像ファイル 4</source>
        <translation>Picture file 4</translation>
    </message>
    <message>
        <source>画像ファイル 5</source>
        <translation>Picture file 5</translation>
    </message>
    <message>
        <source>画像ファイル 6</source>
        <translation>Picture file 6</translation>
    </message>
    <message>
        <source>画像ファイル 1 を選択</source>
        <translation>Choose picture file 1</translation>
    </message>
    <message>
        <source>画像ファイル 2 を選択</source>
        <translation>Choose picture file 2</translation>
    </message>
    <message>
        <source>画像ファイル 3 を選択</source>
        <translation>Choose picture file 3</translation>
    </message>
    <message>
        <source>画像ファイル 4 を選択</source>
        <translation>Choose picture file 4</translation>
    </message>
    <message>
        <source>画像ファイル 5 を選択</source>
        <translation>Choose picture file 5</translation>
    </message>
    <message>
        <source>画像ファイル 6 を選択</source>
        <translation>Choose picture file 6</translation>
    </message>
    <message>
        <source>画像ファイル 1 の消去</source>
        <translation>Clear picture file 1</translation>
    </message>
    <message>
        <source>画像ファイル 2 の消去</source>
        <translation>Clear picture file 2</translation>
    </message>
    <message>
        <source>画像ファイル 3 の消去</source>
        <translation>Clear picture file 3</translation>
    </message>
    <message>
        <source>画像ファイル 4 の消去</source>
        <translation>Clear picture file 4</translation>
    </message>
    <message>
        <source>画像ファイル 5 の消去</source>
        <translation>Clear picture file 5</translation>
    </message>
    <message>
        <source>画像ファイル 6 の消去</source>
        <translation>Clear picture file 6</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>画像ファイル 1 にフォルダを選択</source>
        <translation>Choose a folder for picture file 1</translation>
    </message>
    <message>
        <source>画像ファイル 2 にフォルダを選択</source>
        <translation>Choose a folder for picture file 2</translation>
    </message>
    <message>
        <source>画像ファイル 3 にフォルダを選択</source>
        <translation>Choose a folder for picture file 3</translation>
    </message>
    <message>
        <source>画像ファイル 4 にフォルダを選択</source>
        <translation>Choose a folder for picture file 4</translation>
    </message>
    <message>
        <source>画像ファイル 5 にフォルダを選択</source>
        <translation>Choose a folder for picture file 5</translation>
    </message>
    <message>
        <source>画像ファイル 6 にフォルダを選択</source>
        <translation>Choose a folder for picture file 6</translation>
    </message>
</context>
<context>
    <name>PictureNotices</name>
    <message>
        <source>確認</source>
        <translation>Picture missing</translation>
    </message>
    <message>
        <source>指定されたファイルが存在しません。</source>
        <translation>The chosen picture file does not exist. Choose another one.</translation>
    </message>
    <message>
        <source>画像ファイルを読み込めません。
%1
%2</source>
        <translation>The picture file could not be read.
%1
%2</translation>
    </message>
</context>
<context>
    <name>Platform</name>
    <message>
        <source>velmora: 時計を表示するディスプレイがありません（DISPLAY が設定されていません）。</source>
        <translation>velmora: no display to show the clock on (DISPLAY is not set).</translation>
    </message>
    <message>
        <source>velmora: ディスプレイ %1 に接続できません。</source>
        <translation>velmora: can&apos;t connect to the display %1.</translation>
    </message>
    <message>
        <source>velmora: Wayland で時計を表示するには qt6-wayland パッケージが必要です。</source>
        <translation>velmora: showing the clock on Wayland needs the package qt6-wayland.</translation>
    </message>
</context>
<context>
    <name>SettingsKeeper</name>
    <message>
        <source>設定ファイルが通常のファイルではないため、保存しませんでした。
%1</source>
        <translation>The settings file is not a regular file, so nothing was saved.
%1</translation>
    </message>
    <message>
        <source>設定ファイルが大きすぎるため、保存しませんでした。
%1</source>
        <translation>The settings file is too large to be this clock&apos;s, so nothing was saved.
%1</translation>
    </message>
    <message>
        <source>設定を保存できませんでした。
%1</source>
        <translation>The settings could not be saved.
%1</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>&apos;%1&apos; のﾃﾞｰﾀ型が不正です</source>
        <translation>The stored setting &apos;%1&apos; has the wrong type; its default is used.</translation>
    </message>
    <message>
        <source>設定ファイルが通常のファイルではないため、読み込めませんでした。
%1</source>
        <translation>The settings file is not a regular file, so it was not read.
%1</translation>
    </message>
    <message>
        <source>設定ファイルが大きすぎるため、読み込めませんでした。
%1</source>
        <translation>The settings file is too large to be this clock&apos;s, so it was not read.
%1</translation>
    </message>
    <message>
        <source>velmora: %1 ロックせずに保存します。</source>
        <translation>velmora: %1 Saving without the lock.</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>ロックファイル %1 を持つプロセス %2 が応答しません。</source>
        <translation>Process %2, which holds the lock file %1, does not answer.</translation>
    </message>
    <message>
        <source>Velmora (プロセス %1) がロックを持っていますが、応答しません。</source>
        <translation>Velmora (process %1) holds the lock but does not answer.</translation>
    </message>
    <message>
        <source>実行時フォルダーがありません。</source>
        <translation>There is no runtime folder.</translation>
    </message>
    <message>
        <source>ソケット %1 の場所にフォルダーがあります。</source>
        <translation>There is a folder where the socket %1 should be.</translation>
    </message>
    <message>
        <source>ソケット %1 の場所にソケットではないファイルがあります。</source>
        <translation>There is a file that is not a socket where the socket %1 should be.</translation>
    </message>
    <message>
        <source>ソケット %1 を作成できません（フォルダーに書き込めません）。</source>
        <translation>Can&apos;t create the socket %1 (its folder is not writable).</translation>
    </message>
    <message>
        <source>ソケット %1 を作成できません（フォルダーがありません）。</source>
        <translation>Can&apos;t create the socket %1 (its folder does not exist).</translation>
    </message>
    <message>
        <source>ソケット %1 を作成できません（%2）。</source>
        <translation>Can&apos;t create the socket %1 (%2).</translation>
    </message>
    <message>
        <source>ソケット %1 のパスが長すぎます。</source>
        <translation>The path of the socket %1 is too long.</translation>
    </message>
    <message>
        <source>時計にはわからない依頼です。</source>
        <translation>The clock does not know this request.</translation>
    </message>
    <message>
        <source>時計は %1 を受け付けません。</source>
        <translation>The clock does not accept %1.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Velmora は既に起動しています。そちらを前面に出しました。</source>
        <translation>Velmora is already running; it has been brought to the front.</translation>
    </message>
    <message>
        <source>Velmora は既に起動していますが、前面に出せませんでした。</source>
        <translation>Velmora is already running, but could not be brought to the front.</translation>
    </message>
    <message>
        <source>velmora: %1 ロックを使わずに起動します。</source>
        <translation>velmora: %1 Starting without the lock.</translation>
    </message>
    <message>
        <source>velmora: 時計に変更を反映しました。%1</source>
        <translation>velmora: the clock shows the change. %1</translation>
    </message>
    <message>
        <source>velmora: %1 二つ目の時計は起動しません。</source>
        <translation>velmora: %1 A second clock is not started.</translation>
    </message>
    <message>
        <source>velmora: %1 時計が既に起動しているかを確かめられないため、起動しません。</source>
        <translation>velmora: %1 Not starting: there is no way to tell whether a clock runs already.</translation>
    </message>
    <message>
        <source>velmora: %1 後から起動した velmora は、この時計に依頼を伝えられません。</source>
        <translation>velmora: %1 A later start of velmora can&apos;t reach this clock.</translation>
    </message>
</context>
</TS>
