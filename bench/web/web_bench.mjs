// Figures of the browser build in the machine's Chromium: the WASM's size raw and gzipped,
// the time from navigation to the first drawn frame, and frames a second in a running level.
// Usage: node bench/web/web_bench.mjs BUILD_DIR
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { gzipSync } from "node:zlib";
import { chromium } from "playwright-core";

const root = process.argv[2] || "build/web";
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
const server = createServer(async (req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname));
  if (path.includes("..")) { res.writeHead(400).end(); return; }
  try {
    const body = await readFile(join(root, path));
    res.writeHead(200, { "Content-Type": types[extname(path)] || "application/octet-stream" });
    res.end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((done) => server.listen(0, "127.0.0.1", done));
const base = `http://127.0.0.1:${server.address().port}/`;

const wasm = await readFile(join(root, "bikefactory.wasm"));
const data = await stat(join(root, "bikefactory.data"));
const mb = (n) => (n / (1024 * 1024)).toFixed(2);
console.log(`wasm: ${mb(wasm.length)} MB raw (goal <= 4), ${mb(gzipSync(wasm, { level: 9 }).length)} MB gzip (goal <= 2); content data ${mb(data.size)} MB`);

const browser = await chromium.launch({
  executablePath: process.env.BF_CHROMIUM || "/usr/bin/chromium",
  args: ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
});
try {
  const firsts = [];
  for (let run = 0; run < 3; run++) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true });
    const page = await context.newPage();
    await page.goto(base + "bikefactory.html");
    await page.waitForFunction(() => window.bfFirstFrameAt, null, { timeout: 30000 });
    firsts.push(await page.evaluate(() => window.bfFirstFrameAt));
    await context.close();
  }
  firsts.sort((a, b) => a - b);
  console.log(`first frame: ${(firsts[1] / 1000).toFixed(2)} s after navigation (median of 3; goal <= 1.5)`);

  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true });
  const page = await context.newPage();
  await page.goto(base + "bikefactory.html?scene=GamePlay&prefs=memory");
  await page.waitForFunction(() => window.bfFrames > 30, null, { timeout: 60000 });
  const seconds = 5;
  const before = await page.evaluate(() => [window.bfFrames, performance.now()]);
  await page.waitForTimeout(seconds * 1000);
  const after = await page.evaluate(() => [window.bfFrames, performance.now()]);
  const fps = ((after[0] - before[0]) * 1000) / (after[1] - before[1]);
  console.log(`level at 390x844: ${fps.toFixed(1)} frames a second (software renderer; goal >= 55)`);
  await context.close();
} finally {
  await browser.close();
  server.close();
}
