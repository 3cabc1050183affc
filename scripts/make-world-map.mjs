// Draws the world map picture behind the ground-track plot: Natural Earth land
// outlines (from the world-atlas package, decoded with topojson-client) on an
// equirectangular grid, longitude -180..180 left to right and latitude 90..-90
// top to bottom, written as an uncompressed 24-bit Windows bitmap.
//
// Run it through scripts/make-world-map, which installs the two packages into a
// throw-away folder and passes that folder here as --modules.
//
// How the picture is made:
//  - every ring is unwrapped in longitude (a step of more than 180 degrees
//    between two points is a crossing of the antimeridian), so a ring that
//    crosses it becomes one continuous outline; it is then drawn once for each
//    whole-turn shift that brings part of it into -180..180;
//  - a ring whose unwrapped outline does not close (it goes once round the
//    earth, as Antarctica's coast does) is closed along the nearer pole;
//  - land is filled with the even-odd rule on a grid SUPERSAMPLE times finer than
//    the picture, coastlines and the graticule are stamped on that grid too,
//    and each picture pixel takes the share of its sub-pixels (anti-aliasing);
//  - the cuts that the source data makes along the antimeridian are filled but
//    not drawn as coastline.
// After writing, the file is read back: its headers are checked and a few
// places of known land and sea are looked up, so a broken picture is never left
// in place of a good one.

import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';

const SUPERSAMPLE = 4;            // sub-pixels per picture pixel, each direction
const COAST_WIDTH_SUBPX = 3;      // coastline width in sub-pixels (0.75 pixel)
const GRATICULE_STEP_DEG = 30;    // graticule spacing in degrees
const GRATICULE_WIDTH_SUBPX = 3;  // graticule width in sub-pixels
const MAX_BMP_BYTES = 6 * 1024 * 1024 + 54;

// Colours as [red, green, blue]; quiet and light so that coloured tracks stand out.
const SEA = [0xee, 0xf3, 0xf8];
const LAND = [0xd9, 0xd6, 0xcf];
const COAST = [0x9c, 0x98, 0x8e];
const GRATICULE = [0xb4, 0xc2, 0xd0];
const GRATICULE_ALPHA = 0.45;     // the graticule is a faint tint, not a line drawing

// Places used to check the written picture: [name, latitude deg, longitude deg, land?]
const CHECK_PLACES = [
  ['Paris', 48.86, 2.35, true],
  ['Sahara', 23.0, 10.0, true],
  ['Congo basin', -1.0, 22.0, true],
  ['Brazil', -10.0, -50.0, true],
  ['Kansas', 38.5, -98.0, true],
  ['central Australia', -25.0, 134.0, true],
  ['Siberia', 62.0, 100.0, true],
  ['Chukotka, west of 180', 67.0, 175.0, true],
  ['Chukotka, east of 180', 66.0, -174.0, true],
  ['Antarctica, polar plateau', -85.0, 0.0, true],
  ['Antarctica, near the antimeridian', -86.0, 179.9, true],
  ['Antarctica, near the antimeridian (west)', -86.0, -179.9, true],
  ['central Atlantic', 30.0, -40.0, false],
  ['South Atlantic', -30.0, -15.0, false],
  ['central Pacific', 5.0, -145.0, false],
  ['Pacific on the antimeridian', 30.0, 179.9, false],
  ['Pacific on the antimeridian (west)', 30.0, -179.9, false],
  ['Indian Ocean', -20.0, 80.0, false],
  ['Arctic Ocean near the pole', 88.0, 0.0, false],
  ['Southern Ocean', -60.0, -100.0, false],
];

function usage(message) {
  if (message) console.error(`make-world-map: ${message}`);
  console.error(
    'usage: make-world-map [--output FILE] [--width PIXELS] [--resolution 50m|110m] [--no-graticule]\n' +
    '  --output FILE        bitmap to write (default data/Bitmaps/World1.bmp)\n' +
    '  --width PIXELS       picture width, even, 720..2048; the height is half of it (default 2048)\n' +
    '  --resolution R       Natural Earth scale of the land outlines (default 50m)\n' +
    '  --no-graticule       leave out the faint lines every 30 degrees');
  process.exit(2);
}

function parseArguments(argv) {
  const options = { output: 'data/Bitmaps/World1.bmp', width: 2048, resolution: '50m', graticule: true, modules: null };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) usage(`${arg} needs a value`);
      return argv[++i];
    };
    if (arg === '--output') options.output = value();
    else if (arg === '--width') {
      const text = value();
      if (!/^\d+$/.test(text)) usage(`--width must be a whole number, not "${text}"`);
      options.width = Number(text);
    } else if (arg === '--resolution') options.resolution = value();
    else if (arg === '--no-graticule') options.graticule = false;
    else if (arg === '--modules') options.modules = value();
    else if (arg === '--help' || arg === '-h') usage();
    else usage(`unknown argument "${arg}"`);
  }
  if (options.width < 720 || options.width > 2048 || options.width % 2 !== 0)
    usage(`--width must be an even number from 720 to 2048, not ${options.width}`);
  if (!['50m', '110m'].includes(options.resolution))
    usage(`--resolution must be 50m or 110m, not "${options.resolution}"`);
  if (!options.modules) usage('--modules FOLDER (the folder holding node_modules) is required');
  return options;
}

// ---- geometry -------------------------------------------------------------

// Unwraps a ring's longitudes so that no step exceeds 180 degrees. Returns the
// points as [lon, lat] and, for each edge i (point i to i+1), whether it is a
// cut along the antimeridian in the source data.
function unwrapRing(ring) {
  const points = [];
  const isCut = [];
  let offset = 0;
  for (let i = 0; i < ring.length; i++) {
    const [lon, lat] = ring[i];
    if (i > 0) {
      const previous = ring[i - 1][0];
      if (lon - previous > 180) offset -= 360;
      else if (lon - previous < -180) offset += 360;
      // both ends on the same meridian +-180: the data's cut, not a shore
      isCut.push(Math.abs(previous) === 180 && Math.abs(lon) === 180 &&
                 points[i - 1][0] === lon + offset);
    }
    points.push([lon + offset, lat]);
  }
  return { points, isCut };
}

// Turns the land geometry into closed outlines in unwrapped longitude.
// Each outline: { points: [[lon, lat]...] (closed), isCut: [bool per edge] }.
function buildOutlines(geometry) {
  const polygons = geometry.type === 'Polygon' ? [geometry.coordinates]
    : geometry.type === 'MultiPolygon' ? geometry.coordinates
      : (() => { throw new Error(`unexpected land geometry type ${geometry.type}`); })();
  const outlines = [];
  let skipped = 0;
  let polar = 0;
  for (const polygon of polygons) {
    for (const ring of polygon) {
      if (ring.length < 4) { skipped++; continue; }
      const { points, isCut } = unwrapRing(ring);
      let minLat = Infinity, maxLat = -Infinity, sumLat = 0;
      for (const [, lat] of points) {
        minLat = Math.min(minLat, lat); maxLat = Math.max(maxLat, lat); sumLat += lat;
      }
      // A ring without height (the source marks the pole with a ring along
      // latitude -89.999) encloses nothing on this map.
      if (maxLat - minLat < 1e-6 || Math.abs(minLat) > 89.99 && Math.abs(maxLat) > 89.99) { skipped++; continue; }
      const first = points[0];
      const last = points[points.length - 1];
      const turn = last[0] - first[0];
      if (Math.abs(turn) > 1e-9) {
        if (Math.abs(Math.abs(turn) - 360) > 1e-6)
          throw new Error(`a ring ends ${turn} degrees of longitude away from its start`);
        // Goes once round the earth: close it along the pole on its side.
        const poleLat = sumLat / points.length < 0 ? -90 : 90;
        points.push([last[0], poleLat], [first[0], poleLat], [first[0], first[1]]);
        isCut.push(true, true, true);
        polar++;
      }
      outlines.push({ points, isCut });
    }
  }
  return { outlines, skipped, polar };
}

// The whole-turn shifts (multiples of 360 degrees) that bring some of a
// longitude range into -180..180.
function shiftsFor(minLon, maxLon) {
  const shifts = [];
  for (let k = Math.ceil((-180 - maxLon) / 360); minLon + 360 * k <= 180; k++)
    if (maxLon + 360 * k >= -180) shifts.push(360 * k);
  return shifts;
}

// ---- drawing on the sub-pixel grid ----------------------------------------

class Canvas {
  constructor(width, height) {
    this.width = width;                 // picture pixels
    this.height = height;
    this.sw = width * SUPERSAMPLE;      // sub-pixels
    this.sh = height * SUPERSAMPLE;
    this.land = new Uint8Array(this.sw * this.sh);
    this.coast = new Uint8Array(this.sw * this.sh);
    this.graticule = new Uint8Array(this.sw * this.sh);
  }
  subX(lon) { return (lon + 180) / 360 * this.sw; }
  subY(lat) { return (90 - lat) / 180 * this.sh; }

  // Even-odd fill of all outlines together (land outlines do not overlap, and
  // holes such as inland seas come out as water).
  fillLand(outlines) {
    const rows = Array.from({ length: this.sh }, () => []);
    for (const { points } of outlines) {
      let minLon = Infinity, maxLon = -Infinity;
      for (const [lon] of points) { minLon = Math.min(minLon, lon); maxLon = Math.max(maxLon, lon); }
      for (const shift of shiftsFor(minLon, maxLon)) {
        for (let i = 0; i + 1 < points.length; i++) {
          const x0 = this.subX(points[i][0] + shift), y0 = this.subY(points[i][1]);
          const x1 = this.subX(points[i + 1][0] + shift), y1 = this.subY(points[i + 1][1]);
          if (y0 === y1) continue;
          // sub-pixel row r is sampled at its centre r + 0.5; an edge counts
          // for the rows whose centre lies in [min y, max y)
          const top = Math.min(y0, y1), bottom = Math.max(y0, y1);
          const rFirst = Math.max(0, Math.ceil(top - 0.5));
          const rLast = Math.min(this.sh - 1, Math.ceil(bottom - 0.5) - 1);
          for (let r = rFirst; r <= rLast; r++) {
            const yc = r + 0.5;
            rows[r].push(x0 + (yc - y0) / (y1 - y0) * (x1 - x0));
          }
        }
      }
    }
    for (let r = 0; r < this.sh; r++) {
      const xs = rows[r];
      if (xs.length % 2 !== 0) throw new Error(`odd number of outline crossings on sub-pixel row ${r}`);
      xs.sort((a, b) => a - b);
      const base = r * this.sw;
      for (let i = 0; i < xs.length; i += 2) {
        // sub-pixels whose centre c + 0.5 lies in [xs[i], xs[i+1])
        const c0 = Math.max(0, Math.ceil(xs[i] - 0.5));
        const c1 = Math.min(this.sw, Math.ceil(xs[i + 1] - 0.5));
        for (let c = c0; c < c1; c++) this.land[base + c] ^= 1;
      }
    }
  }

  // Stamps a square of size×size sub-pixels centred on (x, y), wrapping round
  // the left and right edges (the map is continuous across the antimeridian).
  stamp(layer, x, y, size) {
    const half = size / 2;
    const r0 = Math.max(0, Math.round(y - half)), r1 = Math.min(this.sh, Math.round(y - half) + size);
    const c0 = Math.round(x - half);
    for (let r = r0; r < r1; r++) {
      const base = r * this.sw;
      for (let c = c0; c < c0 + size; c++) layer[base + ((c % this.sw) + this.sw) % this.sw] = 1;
    }
  }

  line(layer, x0, y0, x1, y1, size) {
    const steps = Math.max(1, Math.ceil(Math.hypot(x1 - x0, y1 - y0) * 2));
    for (let s = 0; s <= steps; s++) {
      const t = s / steps;
      this.stamp(layer, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, size);
    }
  }

  drawCoasts(outlines) {
    for (const { points, isCut } of outlines) {
      for (let i = 0; i + 1 < points.length; i++) {
        if (isCut[i]) continue;
        this.line(this.coast, this.subX(points[i][0]), this.subY(points[i][1]),
          this.subX(points[i + 1][0]), this.subY(points[i + 1][1]), COAST_WIDTH_SUBPX);
      }
    }
  }

  drawGraticule() {
    for (let lon = -180 + GRATICULE_STEP_DEG; lon < 180; lon += GRATICULE_STEP_DEG)
      this.line(this.graticule, this.subX(lon), 0, this.subX(lon), this.sh, GRATICULE_WIDTH_SUBPX);
    for (let lat = 90 - GRATICULE_STEP_DEG; lat > -90; lat -= GRATICULE_STEP_DEG)
      this.line(this.graticule, 0, this.subY(lat), this.sw, this.subY(lat), GRATICULE_WIDTH_SUBPX);
  }

  // Picture pixels as rows of [r, g, b], top row first.
  toRgb() {
    const rgb = new Uint8Array(this.width * this.height * 3);
    const n = SUPERSAMPLE * SUPERSAMPLE;
    for (let y = 0; y < this.height; y++) {
      for (let x = 0; x < this.width; x++) {
        let land = 0, coast = 0, graticule = 0;
        for (let dy = 0; dy < SUPERSAMPLE; dy++) {
          const base = (y * SUPERSAMPLE + dy) * this.sw + x * SUPERSAMPLE;
          for (let dx = 0; dx < SUPERSAMPLE; dx++) {
            land += this.land[base + dx]; coast += this.coast[base + dx]; graticule += this.graticule[base + dx];
          }
        }
        const a = land / n, g = graticule / n * GRATICULE_ALPHA, k = coast / n;
        for (let ch = 0; ch < 3; ch++) {
          let v = SEA[ch] * (1 - a) + LAND[ch] * a;
          v = v * (1 - g) + GRATICULE[ch] * g;
          v = v * (1 - k) + COAST[ch] * k;
          rgb[(y * this.width + x) * 3 + ch] = Math.round(v);
        }
      }
    }
    return rgb;
  }
}

// ---- Windows bitmap --------------------------------------------------------

// 14-byte file header + 40-byte BITMAPINFOHEADER, then bottom-up rows of
// blue, green, red bytes, each row padded to a multiple of 4 bytes.
function encodeBmp(width, height, rgb) {
  const stride = Math.ceil(width * 3 / 4) * 4;
  const imageSize = stride * height;
  const buffer = Buffer.alloc(54 + imageSize);
  buffer.write('BM', 0, 'ascii');
  buffer.writeUInt32LE(54 + imageSize, 2);   // file size
  buffer.writeUInt32LE(0, 6);                // reserved
  buffer.writeUInt32LE(54, 10);              // offset of the pixel rows
  buffer.writeUInt32LE(40, 14);              // header size
  buffer.writeInt32LE(width, 18);
  buffer.writeInt32LE(height, 22);           // positive: bottom row first
  buffer.writeUInt16LE(1, 26);               // planes
  buffer.writeUInt16LE(24, 28);              // bits per pixel
  buffer.writeUInt32LE(0, 30);               // no compression
  buffer.writeUInt32LE(imageSize, 34);
  buffer.writeInt32LE(2835, 38);             // 72 dpi, in pixels per metre
  buffer.writeInt32LE(2835, 42);
  buffer.writeUInt32LE(0, 46);               // colours used
  buffer.writeUInt32LE(0, 50);               // important colours
  for (let y = 0; y < height; y++) {
    const row = 54 + (height - 1 - y) * stride;
    for (let x = 0; x < width; x++) {
      const p = (y * width + x) * 3;
      buffer[row + x * 3] = rgb[p + 2];
      buffer[row + x * 3 + 1] = rgb[p + 1];
      buffer[row + x * 3 + 2] = rgb[p];
    }
  }
  return buffer;
}

// Reads back what encodeBmp wrote, checking every header field it relies on.
// Returns { width, height, pixel(x, y) -> [r, g, b] } with y counted from the top.
function decodeBmp(buffer) {
  const fail = (what) => { throw new Error(`written bitmap is wrong: ${what}`); };
  if (buffer.length < 54) fail(`only ${buffer.length} bytes`);
  if (buffer.toString('ascii', 0, 2) !== 'BM') fail('no BM signature');
  if (buffer.readUInt32LE(2) !== buffer.length) fail(`file size field ${buffer.readUInt32LE(2)} != ${buffer.length}`);
  const offset = buffer.readUInt32LE(10);
  if (buffer.readUInt32LE(14) !== 40) fail(`header size ${buffer.readUInt32LE(14)}`);
  const width = buffer.readInt32LE(18), height = buffer.readInt32LE(22);
  if (width <= 0 || height <= 0) fail(`size ${width} x ${height}`);
  if (buffer.readUInt16LE(26) !== 1) fail('planes != 1');
  if (buffer.readUInt16LE(28) !== 24) fail(`bits per pixel ${buffer.readUInt16LE(28)}`);
  if (buffer.readUInt32LE(30) !== 0) fail('compressed');
  const stride = Math.ceil(width * 3 / 4) * 4;
  if (offset + stride * height !== buffer.length) fail('pixel rows do not fill the file');
  return {
    width, height,
    pixel(x, y) {
      const p = offset + (height - 1 - y) * stride + x * 3;
      return [buffer[p + 2], buffer[p + 1], buffer[p]];
    },
  };
}

function checkPicture(buffer, width, height) {
  const picture = decodeBmp(buffer);
  if (picture.width !== width || picture.height !== height)
    throw new Error(`written bitmap is ${picture.width} x ${picture.height}, expected ${width} x ${height}`);
  const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
  const problems = [];
  for (const [name, lat, lon, expectLand] of CHECK_PLACES) {
    const x = Math.min(width - 1, Math.floor((lon + 180) / 360 * width));
    const y = Math.min(height - 1, Math.floor((90 - lat) / 180 * height));
    const colour = picture.pixel(x, y);
    const isLand = distance(colour, LAND) < distance(colour, SEA);
    if (isLand !== expectLand)
      problems.push(`${name} (${lat}, ${lon}) at pixel ${x},${y} is ${isLand ? 'land' : 'sea'}`);
  }
  if (problems.length) throw new Error(`written bitmap has land and sea in the wrong places:\n  ${problems.join('\n  ')}`);
}

// ---- main -----------------------------------------------------------------

function main() {
  const options = parseArguments(process.argv.slice(2));
  const require = createRequire(path.join(path.resolve(options.modules), 'package.json'));
  const topojson = require('topojson-client');
  const sourceFile = require.resolve(`world-atlas/land-${options.resolution}.json`);
  const atlasVersion = require('world-atlas/package.json').version;
  const topojsonVersion = require('topojson-client/package.json').version;
  console.log(`make-world-map: land-${options.resolution} of world-atlas ${atlasVersion}, topojson-client ${topojsonVersion}`);

  const topology = JSON.parse(fs.readFileSync(sourceFile, 'utf8'));
  if (!topology.objects || !topology.objects.land) throw new Error(`${sourceFile} has no "land" object`);
  const land = topojson.feature(topology, topology.objects.land);
  const geometries = land.type === 'FeatureCollection' ? land.features.map((f) => f.geometry) : [land.geometry];
  const outlines = [];
  for (const geometry of geometries) {
    const built = buildOutlines(geometry);
    outlines.push(...built.outlines);
    console.log(`make-world-map: ${built.outlines.length} outlines (${built.polar} round a pole), ${built.skipped} empty rings left out`);
  }

  const width = options.width, height = width / 2;
  const canvas = new Canvas(width, height);
  canvas.fillLand(outlines);
  if (options.graticule) canvas.drawGraticule();
  canvas.drawCoasts(outlines);
  const bmp = encodeBmp(width, height, canvas.toRgb());
  if (bmp.length > MAX_BMP_BYTES) throw new Error(`bitmap would be ${bmp.length} bytes`);
  checkPicture(bmp, width, height);

  // write beside the target and rename, so a failed run leaves the old picture
  fs.mkdirSync(path.dirname(path.resolve(options.output)), { recursive: true });
  const temporary = `${options.output}.tmp-${process.pid}`;
  try {
    fs.writeFileSync(temporary, bmp);
    checkPicture(fs.readFileSync(temporary), width, height);
    fs.renameSync(temporary, options.output);
  } catch (error) {
    fs.rmSync(temporary, { force: true });
    throw error;
  }
  console.log(`make-world-map: wrote ${options.output} (${width} x ${height}, 24-bit, ${bmp.length} bytes)`);
}

try {
  main();
} catch (error) {
  console.error(`make-world-map: ${error.message}`);
  process.exit(1);
}
